// The capacities of the composition language and of a touch, each one below, at and one above
// its limit, rung end to end as the Go command rings them: below and at the limit the touch
// rings, above it the parse stops with the limit's message and nothing is rung. Then the
// longest touch, 40320 rows, true and false on every stage from 5 to 30, and notes past the
// 5041 that a touch keeps of each kind.
#include "TestTables.h"
#include "bench/LimitCompositions.h"
#include "core/PermutationTables.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace tollmarch {
namespace {

// One composition rung as the Go command rings it, with everything kept for the checks.
struct Rung {
    explicit Rung(const std::string& text, Settings options = {}) : settings(options) {
        result = session.go(text, settings);
    }
    std::string firstLine() const {
        if (sink.shown.empty()) return "(no message)";
        const std::string& m = sink.shown.front().message;
        return m.substr(0, m.find("\r\n"));
    }
    Settings settings;
    RecordingErrorSink sink;
    FixedClock clock;
    NullEventPump pump;
    RingSession session{tables(), sink, clock, pump};
    RingSession::Result result;
};

std::string repeated(std::string_view piece, int times, std::string_view separator = "") {
    std::string out;
    for (int k = 0; k < times; ++k) {
        if (k > 0) out += separator;
        out += piece;
    }
    return out;
}

// --- the capacities of the composition language ------------------------------------------------

struct Capacity {
    const char* name;
    int limit;
    std::function<std::string(int)> composition; ///< a composition that uses n of it
    const char* message;                         ///< the first line of the message above it
    const char* detail;                          ///< found in the message above it
};

const std::vector<Capacity>& capacities() {
    static const std::vector<Capacity> table = {
        {"calling instructions", 1000,
         [](int n) { return "major cambridge\r\nA=" + repeated("-", n) + "\r\nA\r\n"; },
         "Too many calls in the composition", "1000"},
        {"part ends", 500,
         [](int n) { return "major cambridge\r\n" + repeated("13527486", n, " ") + "\r\n"; },
         "Too many part ends in the composition", "500"},
        {"splices", 300, [](int n) { return "major\r\n" + repeated("C", n) + "\r\n"; },
         "Too many splices in the composition", "300"},
        {"words", 1000,
         [](int n) { return "major cambridge ; " + repeated("x", n - 3, " ") + "\r\n"; },
         "Too many words in composition", "1000"},
        // Records 63 to 200 are free for the composition's own methods.
        {"method records", 138,
         [](int n) {
             std::string text = "major";
             for (int k = 1; k <= n; ++k) text += " m" + std::to_string(k) + "=x1x1x";
             return text + "\r\n";
         },
         "Too many methods in the composition", "200"},
        {"macros", 20,
         [](int n) {
             std::string text = "major cambridge";
             for (int k = 1; k <= n; ++k) text += " q" + std::to_string(k) + "=-";
             return text + "\r\n";
         },
         "Too many Macros defined", ""},
        {"fixed definitions", 20,
         [](int n) {
             std::string text = "major cambridge";
             for (int k = 1; k <= n; ++k) text += " q" + std::to_string(k) + "=home";
             return text + "\r\n";
         },
         "Too many Macros defined", ""},
        // A twentieth heading has no limit text of its own: the first line is empty.
        {"column headings", 19,
         [](int n) { return "major cambridge\r\n" + repeated("H", n, " ") + "\r\n"; }, "", "19"},
        // A half lead of n changes mirrors into elements 0 to 2n - 2 of the change array.
        {"changes of a method", 221,
         [](int n) { return "major long=" + repeated("x", n) + "\r\n"; }, "", "440"},
        {"maximum length", 40320,
         [](int n) { return "major cambridge maxchanges=" + std::to_string(n) + "\r\n"; },
         "maxchanges=40321 has not been recognised", ""},
    };
    return table;
}

TEST(CompositionLimits, OneBelowAtAndAboveEveryCapacity) {
    for (const Capacity& capacity : capacities()) {
        for (const int n : {capacity.limit - 1, capacity.limit, capacity.limit + 1}) {
            SCOPED_TRACE(std::string(capacity.name) + " " + std::to_string(n));
            Rung rung(capacity.composition(n));
            if (n <= capacity.limit) {
                EXPECT_TRUE(rung.result.rung) << rung.firstLine();
                EXPECT_TRUE(rung.sink.shown.empty());
                EXPECT_GT(rung.session.touch().rowCount, 0);
            } else {
                EXPECT_FALSE(rung.result.rung);
                ASSERT_EQ(rung.sink.shown.size(), 1u);
                EXPECT_EQ(rung.firstLine(), capacity.message);
                EXPECT_NE(rung.sink.shown.front().message.find(capacity.detail), std::string::npos)
                    << rung.sink.shown.front().message;
                // Nothing was rung: the session still has no touch.
                EXPECT_EQ(rung.session.touch().rowCount, 0);
            }
        }
    }
}

// Bar blocks have no message of their own: a bar past the tenth opens no block and is read as
// the label of the first block still without one.
TEST(CompositionLimits, ABarPastTheTenthOpensNoBlock) {
    for (const int n : {9, 10, 11}) {
        SCOPED_TRACE(n);
        Rung rung("major cambridge\r\n" + repeated("|", n, " ") + "\r\n");
        ASSERT_TRUE(rung.result.rung) << rung.firstLine();
        EXPECT_EQ(rung.session.model().blockCount - 1, std::min(n, kMaxBarBlocks));
        EXPECT_EQ(rung.session.model().barBlocks.at(1).label, n > kMaxBarBlocks ? "|" : "");
    }
}

// "blocks=" takes 1 to 335 round blocks. A larger number leaves the word to the recognisers
// after it, and the fixed definitions read "blocks=336" as one named "blocks" that bobs lead
// 336: the touch is rung without round blocks.
TEST(CompositionLimits, RoundBlocksPastTheLimitAreReadAsAFixedDefinition) {
    for (const int n : {334, 335, 336}) {
        SCOPED_TRACE(n);
        Rung rung("minor plain bob blocks=" + std::to_string(n) + "\r\n");
        ASSERT_TRUE(rung.result.rung) << rung.firstLine();
        const CompositionModel& model = rung.session.model();
        EXPECT_EQ(model.roundBlocks, n <= 335 ? n : 0);
        EXPECT_EQ(model.fixedDefinitionCount, n <= 335 ? 0 : 1);
    }
}

// --- the longest touch on every stage ------------------------------------------------------------

int roundBlocks(int stage) {
    return limits::plainChangesRoundBlocks(stage);
}

TEST(LongestTouch, PlainChangesRingTrueToTheLastRowOnEveryStage) {
    for (int stage = kMinStage; stage <= kMaxStage; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        Settings options;
        options.ExtraRoundBlocks = roundBlocks(stage);
        Rung rung(limits::plainChangesComposition(stage), options);
        ASSERT_TRUE(rung.result.rung) << rung.firstLine();
        const TouchRecord& t = rung.session.touch();
        EXPECT_EQ(t.rowCount, limits::kLongestTouch);
        EXPECT_TRUE(t.cameRound);
        EXPECT_TRUE(t.touchTrue);
        EXPECT_EQ(t.falseRowCount, 0);
        EXPECT_EQ(t.row(t.rowCount), rounds(stage));
        // One call at the end of every block of m(m - 1) changes, m the working bells.
        const int m = std::min(stage, 8);
        EXPECT_EQ(t.callNotes.count(), limits::kLongestTouch / (m * (m - 1)));
        if (stage >= 8) {
            // Every row differs from every other: the proof agrees with a plain count.
            std::unordered_set<std::string_view> seen;
            for (int r = 1; r <= t.rowCount; ++r) seen.insert(t.row(r));
            EXPECT_EQ(static_cast<int>(seen.size()), limits::kLongestTouch);
        } else {
            // Round blocks: every row of the stage comes equally often and none is false.
            EXPECT_EQ(t.minOccurrences, roundBlocks(stage));
            EXPECT_EQ(t.maxOccurrences, roundBlocks(stage));
            EXPECT_EQ(t.occurrenceHistogram[static_cast<std::size_t>(roundBlocks(stage))],
                      limits::factorial(stage));
        }
        EXPECT_NE(rung.session.analysis().text.find("True"), std::string::npos);
    }
}

TEST(LongestTouch, PlainHuntingRingsFalseToTheMaximumOnEveryStage) {
    for (int stage = kMinStage; stage <= kMaxStage; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        Settings options;
        Rung rung(limits::plainHuntComposition(stage), options);
        ASSERT_TRUE(rung.result.rung) << rung.firstLine();
        const TouchRecord& t = rung.session.touch();
        EXPECT_EQ(t.rowCount, limits::kLongestTouch);
        EXPECT_FALSE(t.cameRound);
        EXPECT_TRUE(t.stopRinging);
        EXPECT_FALSE(t.touchTrue);
        // Each row's occurrences, counted here: on 5 to 8 bells every repeat counts once, on
        // more bells once for each earlier occurrence.
        std::unordered_map<std::string_view, long long> occurrences;
        for (int r = 1; r <= t.rowCount; ++r) ++occurrences[t.row(r)];
        EXPECT_EQ(occurrences.size(), static_cast<std::size_t>(2 * stage));
        long long expected = 0;
        for (const auto& [row, k] : occurrences) expected += stage <= 8 ? k - 1 : k * (k - 1) / 2;
        EXPECT_EQ(t.falseRowCount, expected);
        int marked = 0;
        for (int r = 1; r <= t.rowCount; ++r) marked += t.falseMark[static_cast<std::size_t>(r)];
        EXPECT_EQ(marked, limits::kLongestTouch);
        EXPECT_NE(rung.session.analysis().text.find("False"), std::string::npos);
    }
}

// --- notes past the 5041 a touch keeps of each kind ----------------------------------------------

TEST(NoteLimit, CallsPastTheLastNoteAreCountedAndSaid) {
    // A bob at every lead end of two-change leads: n leads make n calls.
    for (const int n : {5040, 5041, 5042}) {
        SCOPED_TRACE(n);
        const std::string text = "major\r\nhunt=+x plh=18 bob=14 finishrow=21345678 repeat\r\n"
                                 "maxchanges=" +
                                 std::to_string(2 * n) + "\r\nA=-\r\nA\r\n";
        Rung rung(text);
        ASSERT_TRUE(rung.result.rung) << rung.firstLine();
        const TouchRecord& t = rung.session.touch();
        EXPECT_EQ(t.rowCount, 2 * n);
        EXPECT_EQ(t.callTotal, n);
        EXPECT_EQ(t.callNotes.count(), std::min(n, kMaxNotes));
        EXPECT_EQ(t.callNotes.dropped(), std::max(0, n - kMaxNotes));
        const bool said =
            rung.session.analysis().text.find("left out of the output") != std::string::npos;
        EXPECT_EQ(said, n > kMaxNotes);
    }
}

// --- the generator's 2520 lead ends ----------------------------------------------------------

// A method of two-change leads: the search goes down lead by lead without coming round and
// reaches the 2520 lead ends its stacks hold, at 5040 rows, long before the length it wants.
constexpr const char* kTwoChangeLeads = "source = inherit\ncomposition = major\n"
                                        "composition = hunt=+x plh=18 blh=14 slh=1234\n"
                                        "stage = major\nbob-positions = all\n"
                                        "single-positions = all\nrotations = no\n";

TEST(GeneratorLimits, ASearchThatReachesTheLastLeadEndEndsWithItsMessage) {
    for (const int length : {5040, 40320}) {
        SCOPED_TRACE(length);
        GeneratorSettings settings;
        ASSERT_EQ(readGeneratorSettings(std::string(kTwoChangeLeads) +
                                            "min-length = " + std::to_string(length - 320) +
                                            "\nmax-length = " + std::to_string(length) + "\n",
                                        settings),
                  "");
        RecordingErrorSink sink;
        ErrorReporter errors(sink);
        NullEventPump pump;
        FixedClock clock;
        Generator generator(tables(), errors, pump, clock);
        generator.generate(settings);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].title, "Composition Generation Error");
        EXPECT_EQ(sink.shown[0].message, "Too Many Nodes\r\nA touch may have at most 2520 leads");
        EXPECT_FALSE(generator.running());
        EXPECT_FALSE(generator.report().searched);
        EXPECT_TRUE(generator.compositions().empty());
        EXPECT_FALSE(errors.abortParse);

        // The same generator searches again at once.
        GeneratorSettings minor;
        ASSERT_EQ(readGeneratorSettings("stage = 6\nmethod = plain\nbobPositions = W H\n"
                                        "singlePositions = W H\nminLength = 720\n"
                                        "maxLength = 720\n"
                                        "allowRotations = no\nsolutionsWanted = 3\n",
                                        minor),
                  "");
        sink.shown.clear();
        ASSERT_TRUE(generator.generate(minor));
        EXPECT_TRUE(sink.shown.empty());
        EXPECT_EQ(generator.compositions().size(), 3u);
        EXPECT_EQ(generator.report().heading, "Search Complete");
    }
}

} // namespace
} // namespace tollmarch
