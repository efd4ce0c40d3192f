// The generator's settings files in examples/generator: each one reads cleanly, finds
// compositions, and every composition it lists rings true, comes round and has the length
// its listing states when its text goes through the parser and the engine, as a composer
// copying it to the editor would ring it. Then the command line's own generate options.
#include "bench/BareLeadSearch.h"
#include "bench/GeneratorSearches.h"
#include "core/PermutationTables.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "ringing/GoCommand.h"
#include "tests/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {
namespace {

namespace fs = std::filesystem;

const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path generatorExamples() {
    return fs::path(TOLLMARCH_SOURCE_DIR) / "examples" / "generator";
}

std::vector<std::string> settingsFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(generatorExamples()))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A search run to its end from a settings text that must read cleanly.
struct Search : GeneratorHarness {
    explicit Search(const std::string& text) : GeneratorHarness(tables()) {
        EXPECT_EQ(readGeneratorSettings(text, settings), "") << text;
        generator.generate(settings);
    }
};

// Every composition the search listed, written as composition text, read by the parser and
// rung by the engine as a composer copying it to the editor would ring it: true, round, at
// the length and with the roll-ups its listing states.
void expectEveryListedCompositionRings(const Generator& generator, const Clock& clock) {
    int number = 0;
    for (const GeneratedComposition& found : generator.compositions()) {
        ++number;
        const std::string text = generator.compositionText(number, clock.shortDate());
        RecordingErrorSink ringSink;
        NullEventPump ringPump;
        RingSession session(tables(), ringSink, clock, ringPump);
        Settings options;
        const RingSession::Result result = session.go(text, options);
        ASSERT_TRUE(result.rung && ringSink.shown.empty())
            << "composition " << number << ": "
            << (ringSink.shown.empty() ? "" : ringSink.shown.front().message) << "\n"
            << text;
        const TouchRecord& touch = session.touch();
        EXPECT_TRUE(touch.touchTrue) << "composition " << number << "\n" << text;
        EXPECT_TRUE(touch.cameRound) << "composition " << number << "\n" << text;
        EXPECT_EQ(touch.touchLength, found.length) << "composition " << number << "\n" << text;
        EXPECT_EQ(touch.cruCount, found.crus) << "composition " << number << "\n" << text;
        EXPECT_EQ(found.listingLine.find(std::to_string(found.length) + "ch"),
                  found.listingLine.find(") ") + 2)
            << found.listingLine;
    }
}

class GeneratorExamples : public ::testing::TestWithParam<std::string> {};

TEST_P(GeneratorExamples, EveryListedCompositionRingsTrueAtItsLength) {
    const Search search(readFile(generatorExamples() / (GetParam() + ".txt")));
    const auto& shown = search.sink.shown;
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown.front().message);
    ASSERT_FALSE(search.generator.compositions().empty());
    EXPECT_EQ(search.generator.report().heading, "Search Complete");

    expectEveryListedCompositionRings(search.generator, search.clock);
}

INSTANTIATE_TEST_SUITE_P(Files, GeneratorExamples, ::testing::ValuesIn(settingsFiles()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A settings file may name a value by the record's field name or by its file key; both
// read into the same record, and giving both is a value given twice.
TEST(GeneratorSettingsNames, FieldNamesReadAsTheirKeys) {
    const struct {
        const char* byField;
        const char* byKey;
    } cases[] = {
        {"minLength = 360\nmaxLength=540", "min-length = 360\nmax-length = 540"},
        {"bobPositions = W H\nsinglePositions = H", "bob-positions = W H\nsingle-positions = H"},
        {"splitLeadLimit = 0\nstage = 8\nmethod = cambridge",
         "split-leads-limit = 0\nstage = 8\nmethod = cambridge"},
        {"stopCondition = failures\nfailureLimit = 500", "stop = failures\nfailures = 500"},
        {"solutionsWanted = 12\nallowRotations = no", "solutions = 12\nrotations = no"},
        {"criterion = increasing-crus\ncriterionLimit = 3\ncriterionSpread = 2",
         "criterion = increasing-crus\nlimit = 3\nspread = 2"},
        {"requireQueens = yes\nrequireBackRounds = yes", "require = queens back-rounds"},
        {"singleTargeting = yes\nsingleWindows = 100-200", "single-windows = 100-200"},
        {"splicing = yes\nsplicedMethods = cambridge, beverley\nlockSplicesUntilLength = yes",
         "splicing = yes\nspliced-methods = cambridge, beverley\nlock-splices = yes"},
        {"inheritedText = 720 Plain Bob Minor\nsource = inherit",
         "composition = 720 Plain Bob Minor\nsource = inherit"},
        {"rowsEnding = 5678 count\nrowsEnding = 8765",
         "rows-ending = 5678 count\nrows-ending = 8765"},
        // Keys in capitals are keys, not field names.
        {"STAGE = 8\nMethod = Cambridge\nMIN-LENGTH = 400",
         "stage = 8\nmethod = cambridge\nmin-length = 400"},
    };
    for (const auto& c : cases) {
        GeneratorSettings byField, byKey;
        EXPECT_EQ(readGeneratorSettings(c.byField, byField), "") << c.byField;
        EXPECT_EQ(readGeneratorSettings(c.byKey, byKey), "") << c.byKey;
        EXPECT_TRUE(byField == byKey) << c.byField;
    }
    GeneratorSettings s;
    EXPECT_EQ(readGeneratorSettings("minLength = 100\nmin-length = 200", s),
              "line 2: min-length is given twice");
    EXPECT_EQ(readGeneratorSettings("minimumLength = 100", s),
              "line 1: unknown setting \"minimum-length\"");
}

// The searches the benchmark times, each with what it finds pinned, so that a change that
// makes the search faster is known to leave it the same search, and every composition each
// lists rung back. They run here rather than with the core tests because the longest tries a
// quarter of a billion rows.
TEST(PinnedSearches, FindWhatTheyAlwaysFound) {
    for (const auto& search : benchsearch::kPinnedSearches) {
        const Search ran(search.settings);
        const Generator& generator = ran.generator;
        EXPECT_EQ(static_cast<int>(generator.compositions().size()), search.compositions)
            << search.name;
        EXPECT_EQ(generator.report().failures, search.failures) << search.name;
        EXPECT_EQ(generator.rowsTried(), search.rowsTried) << search.name;
        EXPECT_EQ(generator.report().heading, search.heading) << search.name;
        EXPECT_EQ(generator.leadsTried(), search.leadsTried) << search.name;
        EXPECT_EQ(generator.leadEndsTried(), search.leadEndsTried) << search.name;
        // What they list rings as listed, peals and quarter peals too.
        SCOPED_TRACE(search.name);
        expectEveryListedCompositionRings(generator, ran.clock);
        // A bare search that proves lead by lead, written apart from the generator, finds the
        // same touches in the same order and tries the same lead ends.
        for (const auto& bare : benchsearch::kBareSearches) {
            if (std::string_view(bare.pinnedName) != search.name) continue;
            const auto result = benchsearch::BareLeadSearch(bare.spec).run();
            std::vector<int> lengths;
            for (const GeneratedComposition& found : generator.compositions())
                lengths.push_back(found.length);
            EXPECT_EQ(result.lengths, lengths);
            EXPECT_EQ(result.leadEndsTried, search.leadEndsTried);
        }
    }
}

// --- The command line ---------------------------------------------------------------------

struct CliRun {
    int status;
    std::string out;
};

CliRun run(const std::string& arguments) {
    const std::string command = std::string(TOLLMARCH_CLI) + " " + arguments;
    CliRun result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 65536> buffer{};
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(GenerateCommand, ListsAsItFindsAndWritesTheSaveAllFile) {
    const fs::path out = fs::path(testing::TempDir()) / "generated-720s.txt";
    fs::remove(out);
    const CliRun got =
        run("generate '" + (generatorExamples() / "plain-bob-minor-720.txt").string() + "' -o '" +
            out.string() + "' 2>&1");
    ASSERT_EQ(got.status, 0) << got.out;
    EXPECT_NE(got.out.find("1) 720ch"), std::string::npos) << got.out;
    EXPECT_NE(got.out.find("20) 720ch"), std::string::npos) << got.out;
    EXPECT_NE(got.out.find("Search Complete\n20 Compositions Found."), std::string::npos)
        << got.out;
    const std::string saved = readFile(out);
    // The Save All file: every composition, Windows line ends.
    EXPECT_NE(saved.find("Plain Minor\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("720 Changes"), std::string::npos) << saved;
}

TEST(GenerateCommand, TimeLimitStopsALongSearchKeepingWhatWasFound) {
    // A thousand peals of Cambridge Major with bobs only and the tenors together: the first
    // ten alone take seconds, so the whole search lasts far longer than the limit.
    const fs::path settings = fs::path(testing::TempDir()) / "long-search.txt";
    std::ofstream(settings) << "stage = 8\nmethod = cambridge\nbobPositions = all\n"
                               "splitLeadLimit = 0\nminLength = 5000\nmaxLength = 5200\n"
                               "allowRotations = no\nsolutionsWanted = 1000\n";
    const CliRun got = run("generate '" + settings.string() + "' --limit-seconds 1 2>&1");
    EXPECT_EQ(got.status, 0) << got.out;
    EXPECT_NE(got.out.find("Search Interrupted"), std::string::npos) << got.out;
}

TEST(GenerateCommand, RefusesBadArguments) {
    const std::string settings =
        "'" + (generatorExamples() / "grandsire-triples.txt").string() + "'";
    for (const std::string& arguments :
         {settings + " --limit-seconds", settings + " --limit-seconds soon",
          settings + " --limit-seconds 0", settings + " -o", std::string("")}) {
        const CliRun got = run("generate " + arguments + " 2>&1");
        EXPECT_EQ(got.status, 2) << arguments;
        const bool explained =
            got.out.find("Usage: tollmarch-cli generate SETTINGS") != std::string::npos ||
            got.out.find("--limit-seconds takes") != std::string::npos;
        EXPECT_TRUE(explained) << arguments << "\n" << got.out;
    }
    const CliRun missing = run("generate /nonexistent/settings.txt 2>&1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("/nonexistent/settings.txt"), std::string::npos) << missing.out;
}

} // namespace
} // namespace tollmarch
