#include "ringing/GoCommand.h"
#include "TestTables.h"
#include "core/PermutationTables.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

class GoCommand : public ::testing::Test {
protected:
    RecordingErrorSink sink;
    SteppingClock clock;
    NullEventPump pump;
    Settings settings;
    // Declared last because members are built in order and the session is given the ones above.
    RingSession session{tables(), sink, clock, pump};
};

TEST_F(GoCommand, ReportsTheTouchInTheStatusText) {
    const auto result = session.go("Major\nCambridge\n", settings);
    ASSERT_TRUE(result.rung);
    EXPECT_EQ(result.statusText, "True Touch 224 Changes. Checked in 2.3125 Secs");
    EXPECT_EQ(session.touch().touchLength, 224);
    EXPECT_EQ(result.displayRowsMaximum, 60);
    EXPECT_EQ(settings.DisplayRows, 36);
    EXPECT_EQ(settings.ColumnCount, 1);
    // The 50 characters include the carriage return that ends the heading.
    EXPECT_EQ(session.analysis().text.substr(0, 50),
              "Musical Analysis for 224 Cambridge Surprise Major\r");
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(GoCommand, AShortTouchShowsWhole) {
    const auto result = session.go("Minor\nPlain\nmaxchanges=40\n", settings);
    ASSERT_TRUE(result.rung);
    // With only 40 changes, both row figures come down to the touch length, where the 224-change
    // touch gives 60 and 36.
    EXPECT_EQ(result.displayRowsMaximum, 40);
    EXPECT_EQ(settings.DisplayRows, 40);
}

TEST_F(GoCommand, AFailedParseKeepsTheLastTouch) {
    ASSERT_TRUE(session.go("Major\nCambridge\n", settings).rung);
    const auto failed = session.go("Minor\nfrobnicate\n", settings);
    EXPECT_FALSE(failed.rung);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].message, "frobnicate has not been recognised");
    // Stage 8 is Major from the first composition; the refused one had already named Minor, which
    // is 6.
    EXPECT_EQ(session.model().stage, 8);
    EXPECT_EQ(session.touch().touchLength, 224);
    // A refused touch likewise; and the next Go starts clean.
    EXPECT_FALSE(session.go("Minor\n", settings).rung);
    EXPECT_EQ(sink.shown.back().message, "No Method Defined");
    EXPECT_TRUE(session.go("Minor\nPlain\n", settings).rung);
    EXPECT_EQ(session.touch().touchLength, 60);
}

TEST_F(GoCommand, NothingOfOneCompositionCarriesIntoTheNext) {
    // A bob defined before any method is given to every method chosen in that composition,
    // and to no later composition.
    ASSERT_TRUE(session.go("Minor\nbob=1456\nPlain\n-\n", settings).rung);
    // Copied before the second go replaces the touch. The two compositions differ only in the bob
    // definition, so an equal row 12 would mean the definition had leaked.
    const std::string withOwnBob(session.touch().row(12));
    ASSERT_TRUE(session.go("Minor\nPlain\n-\n", settings).rung);
    EXPECT_NE(std::string(session.touch().row(12)), withOwnBob);
}

TEST_F(GoCommand, SplicedMethodsNoPartRingsAreReportedNotSearchedForEver) {
    // Every method lies in an include bracket, and the bracket names no part: no part rings
    // one. Read as written, the method change point searched the splice list for ever.
    const auto none = session.go("Spliced Surprise Minor\n{CBC}\n", settings);
    EXPECT_FALSE(none.rung);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].message, "No Spliced Method to ring in Part 1");
    EXPECT_EQ(sink.shown[0].title, "Ringing Error");
    // Methods outside the bracket ring in every part; the next Go starts clean.
    const auto some = session.go("Spliced Surprise Minor\nCBC {CBC}\n", settings);
    ASSERT_TRUE(some.rung);
    EXPECT_TRUE(session.touch().touchTrue);
    EXPECT_EQ(session.touch().touchLength, 120);
}

TEST_F(GoCommand, ALaterMethodWordReplacesAnEarlierOneWhole) {
    // The last method named is rung, as if named alone: after "stedman", Plain Bob was rung in
    // Stedman's sixes from Stedman's start, through rows no change makes (5372614 to 7654321).
    const auto rowsOf = [this](const char* text) {
        std::vector<std::string> rows;
        if (!session.go(text, settings).rung) return rows;
        EXPECT_TRUE(session.touch().touchTrue) << text;
        for (int r = 1; r <= session.touch().rowCount; ++r)
            rows.emplace_back(session.touch().row(r));
        return rows;
    };
    const std::vector<std::string> plain = rowsOf("Triples\nplain\n");
    ASSERT_EQ(plain.size(), 84u);
    EXPECT_EQ(rowsOf("Triples\nstedman\nplain\n"), plain);
    const std::vector<std::string> stedman = rowsOf("Triples\nstedman\n");
    ASSERT_EQ(stedman.size(), 84u);
    EXPECT_NE(stedman, plain);
    EXPECT_EQ(rowsOf("Triples\nplain\nstedman\n"), stedman);
    EXPECT_TRUE(sink.shown.empty());
}

TEST(FormatSeconds, FourDecimalsAtMost) {
    EXPECT_EQ(formatSeconds(2.3125), "2.3125");
    EXPECT_EQ(formatSeconds(0.05), "0.05");
    EXPECT_EQ(formatSeconds(3), "3");
    // Rounds to 0.0000, then loses its trailing zeros and the point.
    EXPECT_EQ(formatSeconds(0.00004), "0");
    EXPECT_EQ(formatSeconds(12.34567), "12.3457");
}

} // namespace
} // namespace tollmarch
