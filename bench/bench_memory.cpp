// Peak memory of the largest work the program does: a touch of 40320 rows, true and false, on
// stages from 5 to 30, and generator searches, one of them reaching the 2520 lead ends of the
// search's stacks. Each case reports the peak resident memory of the process while it ran
// ("peak_rss_mb", the kernel's high-water mark, reset before the case where the system
// allows it) and its rise over the memory in use before it ("rise_mb"). The whole program
// should stay below 200 MB in every case; a case that does not is labelled so.
#include "bench/LimitCompositions.h"

#include "core/PermutationTables.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "ringing/Errors.h"
#include "ringing/GoCommand.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

using namespace tollmarch;

constexpr double kBudgetMb = 200;

const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

/// A line "Name:   123 kB" of /proc/self/status, in MB; -1 when there is none.
double statusMb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(name + ":")) return std::stod(line.substr(name.size() + 1)) / 1024.0;
    return -1;
}

/// Starts a new high-water mark at the memory now in use (Linux: clear_refs 5).
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

/// The peak since resetPeak, or since the process began where it cannot be reset.
double peakMb() {
    const double hwm = statusMb("VmHWM");
    if (hwm >= 0) return hwm;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(benchmark::State& state, double before) {
    const double peak = peakMb();
    state.counters["peak_rss_mb"] = peak;
    state.counters["rise_mb"] = peak - before;
    if (peak > kBudgetMb) state.SetLabel("over 200 MB");
}

class FixedClock final : public Clock {
public:
    double secondsSinceMidnight() const override { return 0; }
    std::string shortDate() const override { return "01/02/2024"; }
};

// A touch of 40320 rows with its analysis, as the Go command rings it: plain changes (true),
// or plain hunting with a finishing row it never reaches (false).
void BM_LongestTouch(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    const bool isTrue = state.range(1) != 0;
    const std::string text =
        isTrue ? limits::plainChangesComposition(stage) : limits::plainHuntComposition(stage);
    Settings options;
    if (isTrue) options.ExtraRoundBlocks = limits::plainChangesRoundBlocks(stage);
    tables();
    resetPeak();
    const double before = statusMb("VmRSS");
    for (auto _ : state) {
        RecordingErrorSink sink;
        FixedClock clock;
        NullEventPump pump;
        RingSession session(tables(), sink, clock, pump);
        const auto result = session.go(text, options);
        if (!result.rung || session.touch().rowCount != limits::kLongestTouch) {
            state.SkipWithError("the touch did not ring 40320 rows");
            return;
        }
        benchmark::DoNotOptimize(session.analysis().text.data());
    }
    report(state, before);
}
BENCHMARK(BM_LongestTouch)
    ->ArgNames({"stage", "true"})
    ->ArgsProduct({{5, 6, 7, 8, 9, 10, 12, 16, 20, 24, 30}, {1, 0}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Generator searches, stopped after a fixed number of failures where they would run long.
struct Search {
    const char* name;
    const char* settings;
};
constexpr Search kSearches[] = {
    // A method of two-change leads: the search runs down to the 2520th lead end and ends
    // with the "Too Many Nodes" message.
    {"2520LeadEnds", "source = inherit\ncomposition = major\n"
                     "composition = hunt=+x plh=18 blh=14 slh=1234\nstage = major\n"
                     "bob-positions = all\nsingle-positions = all\nmin-length = 40000\n"
                     "max-length = 40320\nrotations = no\n"},
    // Peals of Cambridge Surprise Major: the deepest ordinary search.
    {"CambridgeMajorPeals", "stage = 8\nmethod = cambridge\nbobPositions = all\n"
                            "splitLeadLimit = 0\nminLength = 5000\nmaxLength = 5200\n"
                            "stop = failures\nfailures = 2000000\nsolutionsWanted = 10\n"},
    // Spliced Surprise Minor with rotations: the evaluation and the listing at work.
    {"SplicedMinor", "stage = 6\nmethod = cambridge\nbobPositions = all\n"
                     "singlePositions = all\nminLength = 720\nmaxLength = 720\n"
                     "splicing = yes\nspliced-methods = cambridge, beverley, surfleet, london\n"
                     "solutionsWanted = 1000\nstop = failures\nfailures = 2000000\n"},
};

void BM_GeneratorSearch(benchmark::State& state) {
    const Search& search = kSearches[state.range(0)];
    state.SetLabel(search.name);
    GeneratorSettings settings;
    if (const std::string error = readGeneratorSettings(search.settings, settings);
        !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    tables();
    resetPeak();
    const double before = statusMb("VmRSS");
    for (auto _ : state) {
        RecordingErrorSink sink;
        ErrorReporter errors(sink);
        NullEventPump pump;
        FixedClock clock;
        Generator generator(tables(), errors, pump, clock);
        generator.generate(settings);
        benchmark::DoNotOptimize(generator.compositions().size());
    }
    report(state, before);
    state.SetLabel(search.name);
}
BENCHMARK(BM_GeneratorSearch)
    ->DenseRange(0, static_cast<int>(std::size(kSearches)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
