// tollmarch-cli: the headless front end. It runs the same core as the desktop program.
#include "app/cli_generate.h"
#include "core/Files.h"
#include "core/LookupTables.h"
#include "core/Method.h"
#include "core/PermutationTables.h"
#include "core/SettingsFields.h"
#include "core/Stage.h"
#include "core/Startup.h"
#include "core/Text.h"
#include "language/Parser.h"
#include "output/OutputText.h"
#include "output/RowsText.h"
#include "ringing/GoCommand.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tollmarch;

namespace {

constexpr const char* kUsage =
    "Usage: tollmarch-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  ring FILE [-o OUT] [--set Field=Value ...] [--rows]\n"
    "                          ring and prove a composition; print the output text (the\n"
    "                          composition, every row with its marks, the analysis), or write\n"
    "                          it to OUT; --set changes an option for this run (for example\n"
    "                          --set ShowRowNumbers=true --set UserRowStart[0]=1234); --rows\n"
    "                          prints just the rows, one per line from the start row\n"
    "  parse FILE              parse a composition and print its stage, method, calling list,\n"
    "                          splice list and part ends\n"
    "  generate SETTINGS [--limit-seconds N] [-o FILE] [--texts]\n"
    "                          run the composition generator with the settings in the file\n"
    "                          SETTINGS (docs/generator-settings.md) and list what it finds;\n"
    "                          -o writes them all to FILE (the Save All file)\n"
    "  tables [DIR]            prepare (when missing or damaged) and load the permutation\n"
    "                          table files in DIR (default: beside the program) and list them\n"
    "  course METHOD STAGE     print the plain course of a built-in method lead by lead,\n"
    "                          for example: course cambridge major\n"
    "  methods                 list the built-in methods\n"
    "  help                    show this text\n";

// Start-up messages go to standard error; the command's own output to standard output.
class StderrProgress final : public NullStartupProgress {
public:
    void setStatus(std::string_view text) override { std::cerr << text << "...\n"; }
    void notice(std::string_view text) override { std::cerr << text << '\n'; }
};

std::shared_ptr<const PermutationTables> openTables(const fs::path& folder, bool quiet,
                                                    fs::path* usedFolder) {
    StderrProgress loud;
    NullStartupProgress silent;
    NullEventPump pump;
    StartupOptions options;
    options.programFolder = programFolder();
    options.tableFolder = folder;
    options.requireHelp = false;
    options.loadTablesNow = false; // a ring needs the tables of one stage only
    ProgramData data = startUp(options, quiet ? static_cast<StartupProgress&>(silent) : loud, pump);
    if (!data.ok()) {
        std::cerr << data.fatalError << '\n';
        return nullptr;
    }
    if (usedFolder) *usedFolder = data.tableFolder;
    return data.tables;
}

int commandTables(const std::vector<std::string>& args) {
    const fs::path folder = args.empty() ? programFolder() : fs::path(args[0]);
    fs::path used;
    if (!openTables(folder, false, &used)) return 1;
    for (const auto& name : tableFileNames()) {
        std::error_code ec;
        const auto size = fs::file_size(used / name, ec);
        std::cout << name << ' ' << (ec ? 0 : size) << '\n';
    }
    return 0;
}

// A composition file as text: UTF-8 or Windows-1252, any line ends.
bool readComposition(const std::string& file, std::string& text) {
    std::string error;
    const auto bytes = readWholeFile(file, error);
    if (!bytes) {
        std::cerr << "Cannot read " << error << '\n';
        return false;
    }
    text = normaliseLineEnds(decodeTextFile(*bytes));
    return true;
}

// Messages of the error routine go to standard error, titled as the message boxes are.
class StderrErrorSink final : public ErrorSink {
public:
    void showErrorMessage(std::string_view title, std::string_view message, ErrorKind) override {
        std::cerr << title << ": " << message << '\n';
    }
};

int commandRing(const std::vector<std::string>& args) {
    std::string file, outPath;
    bool rowsOnly = false;
    Settings settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string error;
        if ((args[i] == "-o" || args[i] == "--save") && i + 1 < args.size()) {
            outPath = args[++i];
        } else if (args[i] == "--set" && i + 1 < args.size()) {
            if (!setSettingsField(settings, args[++i], error)) {
                std::cerr << error << '\n';
                return 2;
            }
        } else if (args[i] == "--rows" || args[i] == "--rows-only") {
            rowsOnly = true;
        } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
            file = args[i];
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (file.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    std::string text;
    if (!readComposition(file, text)) return 1;
    const auto tables = openTables(programFolder(), true, nullptr);
    if (!tables) return 1;
    StderrErrorSink sink;
    SystemClock clock;
    NullEventPump pump;
    RingSession session(*tables, sink, clock, pump);
    const RingSession::Result result = session.go(text, settings);
    if (!result.rung) return 1;
    std::cerr << result.statusText << '\n';
    const TouchRecord& touch = session.touch();
    if (rowsOnly) {
        // The rows the desktop program's Export Rows As writes, with the line ends of the
        // command line's other listings.
        std::cout << rowsText(touch, "\n");
        return 0;
    }
    const std::string output = outputText(touch, session.model(), settings, text,
                                          session.analysis().text, clock.shortDate());
    if (outPath.empty()) {
        std::cout << output;
        return 0;
    }
    std::string error;
    if (!saveOutputText(outputFilePath(outPath), output, error)) {
        std::cerr << "Cannot save the output: " << error << '\n';
        return 1;
    }
    return 0;
}

// The composition model after a parse, one item a line, to see what a composition says.
int commandParse(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << kUsage;
        return 2;
    }
    std::string text;
    if (!readComposition(args[0], text)) return 1;
    const auto tables = openTables(programFolder(), true, nullptr);
    if (!tables) return 1;
    StderrErrorSink sink;
    ErrorReporter errors(sink);
    Settings settings;
    auto model = std::make_unique<CompositionModel>();
    Parser parser(*model, *tables, settings, errors);
    parser.parseComposition(text);
    if (errors.abortParse) return 1;
    const auto joined = [](const auto& list, int from) {
        std::string out;
        for (int i = from; i < list.count; ++i) out += " " + list.at(i);
        return out;
    };
    std::cout << "stage " << model->stage << '\n';
    std::cout << "method "
              << (model->currentMethod == 0 ? std::string("none")
                                            : titleCase(model->methods[model->currentMethod].name))
              << '\n';
    std::cout << "calls" << joined(model->callList, 1) << '\n';
    std::cout << "splices" << joined(model->spliceList, 1) << '\n';
    std::cout << "partends" << joined(model->partEnds, 1) << '\n';
    return 0;
}

int commandMethods() {
    const auto& methods = builtInMethods();
    for (int k = 1; k <= kBuiltInMethodCount; ++k) {
        const MethodRecord& m = methods[static_cast<std::size_t>(k)];
        std::string title = titleCase(m.name);
        if (m.methodClass != ClassNone) title += ' ' + titleCase(methodClassName(m.methodClass));
        title += ' ' + titleCase(stageName(m.stage));
        std::cout << k << ' ' << title << '\n';
    }
    return 0;
}

int commandCourse(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::cerr << kUsage;
        return 2;
    }
    // The method name may be two words ("double oxford"): the stage is the last argument.
    const int stage = stageFromName(args.back());
    std::string name;
    for (std::size_t k = 0; k + 1 < args.size(); ++k) name += (k ? " " : "") + toLower(args[k]);
    if (stage == 0) {
        std::cerr << "Unknown stage: " << args.back() << '\n';
        return 2;
    }
    const auto& methods = builtInMethods();
    const MethodRecord* method = nullptr;
    for (int k = kBuiltInMethodCount; k >= 1 && !method; --k)
        if (methods[static_cast<std::size_t>(k)].name == name &&
            methods[static_cast<std::size_t>(k)].stage == stage)
            method = &methods[static_cast<std::size_t>(k)];
    MethodRecord generated;
    if (!method) {
        const std::pair<const char*, GeneratedMethod> kinds[] = {
            {"plain", GeneratedMethod::Plain},
            {"little", GeneratedMethod::Little},
            {"grandsire", GeneratedMethod::Grandsire},
            {"erin", GeneratedMethod::Erin},
            {"stedman", GeneratedMethod::Stedman}};
        for (const auto& [word, kind] : kinds)
            if (name == word && makeGeneratedMethod(generated, kind, stage)) method = &generated;
    }
    if (!method) {
        std::cerr << "No built-in method " << titleCase(name) << " on "
                  << titleCase(stageName(stage)) << '\n';
        return 1;
    }
    const auto tables = openTables(programFolder(), true, nullptr);
    if (!tables) return 1;
    std::string title = titleCase(method->name);
    if (method->methodClass != ClassNone)
        title += ' ' + titleCase(methodClassName(method->methodClass));
    std::cout << title << ' ' << titleCase(stageName(stage)) << ": plain course, lead heads\n";
    std::string row = rounds(stage);
    std::cout << "   0  " << row << '\n';
    const int leads = plainCourseLeads(*method);
    for (int lead = 1; lead <= leads; ++lead) {
        row = ringPlainLead(*method, row, *tables);
        std::printf("%4d  %s\n", lead, row.c_str());
    }
    std::cout << (row == rounds(stage) ? "Comes round after " : "Does not come round after ")
              << leads << (leads == 1 ? " lead" : " leads") << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "tables") return commandTables(args);
    if (command == "ring") return commandRing(args);
    if (command == "parse") return commandParse(args);
    if (command == "generate") return commandGenerate(args);
    if (command == "course") return commandCourse(args);
    if (command == "methods") return commandMethods();
    if (command == "help" || command == "--help" || command == "-h") {
        std::cout << kUsage;
        return 0;
    }
    std::cerr << "Unknown command: " << command << "\n\n" << kUsage;
    return 2;
}
