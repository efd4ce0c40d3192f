#include "app/cli_generate.h"

#include "core/Files.h"
#include "core/PermutationTables.h"
#include "core/Startup.h"
#include "core/Text.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

using namespace tollmarch;

namespace {

constexpr const char* kGenerateUsage =
    "Usage: tollmarch-cli generate SETTINGS [--limit-seconds N] [-o FILE] [--texts]\n"
    "  SETTINGS          generator settings, name = value lines (see "
    "docs/generator-settings.md)\n"
    "  --limit-seconds   stop the search after N seconds, keeping what was found\n"
    "  -o, --save        write every composition found to FILE (the Save All file)\n"
    "  --texts           print every composition's text after the run\n"
    "  Ctrl-C stops the search; what was found so far is kept.\n";

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) {
    interrupted.store(true);
}

std::string withLf(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// The generator's messages go to standard error, titled as the message boxes are.
class StderrSink final : public ErrorSink {
public:
    void showErrorMessage(std::string_view title, std::string_view message, ErrorKind) override {
        std::cerr << title << ": " << withLf(std::string(message)) << '\n';
    }
};

// Between rows the search lets the platform run; here that is where Ctrl-C is noticed.
class InterruptPump final : public EventPump {
public:
    Generator* generator = nullptr;
    void pumpEvents() override {
        if (interrupted.load() && generator) generator->requestStop();
    }
};

class PrintListing final : public GeneratorListener {
public:
    void compositionListed(int, const GeneratedComposition& c, std::string_view) override {
        std::cout << c.listingLine << '\n' << std::flush;
    }
};

} // namespace

int commandGenerate(const std::vector<std::string>& args) {
    std::string file, savePath;
    bool texts = false;
    double limitSeconds = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--save" || args[i] == "-o") && i + 1 < args.size())
            savePath = args[++i];
        else if (args[i] == "--limit-seconds" && i + 1 < args.size()) {
            const std::string& text = args[++i];
            char* end = nullptr;
            limitSeconds = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(limitSeconds > 0) || limitSeconds > 1e7) {
                std::cerr << "--limit-seconds takes a number of seconds above 0, not \"" << text
                          << "\"\n";
                return 2;
            }
        } else if (args[i] == "--texts")
            texts = true;
        else if (file.empty() && !args[i].empty() && args[i][0] != '-')
            file = args[i];
        else {
            std::cerr << kGenerateUsage;
            return 2;
        }
    }
    if (file.empty()) {
        std::cerr << kGenerateUsage;
        return 2;
    }
    std::string error;
    const auto bytes = readWholeFile(file, error);
    if (!bytes) {
        std::cerr << "Cannot read " << error << '\n';
        return 1;
    }
    GeneratorSettings settings;
    error = readGeneratorSettings(decodeTextFile(*bytes), settings);
    if (!error.empty()) {
        std::cerr << file << ": " << error << '\n';
        return 1;
    }

    NullStartupProgress progress;
    NullEventPump quiet;
    StartupOptions options;
    options.programFolder = programFolder();
    options.requireHelp = false;
    const ProgramData data = startUp(options, progress, quiet);
    if (!data.ok()) {
        std::cerr << data.fatalError << '\n';
        return 1;
    }

    StderrSink sink;
    ErrorReporter errors(sink);
    InterruptPump pump;
    SystemClock clock;
    Generator generator(*data.tables, errors, pump, clock);
    pump.generator = &generator;
    PrintListing listing;
    generator.setListener(&listing);
    interrupted.store(false);
    const auto previous = std::signal(SIGINT, onInterrupt);
    {
        // The time limit is a watchman thread that asks the search to stop, as the window's
        // Stop button does; it is woken early when the search ends by itself.
        std::mutex mutex;
        std::condition_variable ended;
        bool finished = false;
        std::thread watchman;
        if (limitSeconds > 0) {
            watchman = std::thread([&] {
                std::unique_lock lock(mutex);
                if (!ended.wait_for(lock, std::chrono::duration<double>(limitSeconds),
                                    [&] { return finished; }))
                    generator.requestStop();
            });
        }
        generator.generate(settings);
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        ended.notify_one();
        if (watchman.joinable()) watchman.join();
    }
    std::signal(SIGINT, previous);

    const GeneratorReport& report = generator.report();
    if (!report.searched) return 1;
    std::cerr << report.heading << '\n'
              << report.found << '\n'
              << report.elapsed << '\n'
              << failuresPanel(report.failures) << ", " << generator.rowsTried() << " rows tried, "
              << generator.leadsTried() << " lead bodies and " << generator.leadEndsTried()
              << " lead ends tried\n";
    const std::string date = clock.shortDate();
    if (texts) {
        const int n = static_cast<int>(generator.compositions().size());
        for (int k = 1; k <= n; ++k)
            std::cout << "\n" << withLf(generator.compositionText(k, date));
    }
    if (!savePath.empty()) {
        if (!generator.saveAll(savePath, date, error)) {
            std::cerr << "Cannot save the compositions: " << error << '\n';
            return 1;
        }
        std::cerr << "All Compositions Saved to " << savePath << '\n';
    }
    return 0;
}
