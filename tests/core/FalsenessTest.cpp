// How a touch is false: the false rows gathered by the row they repeat, the analysis lines
// that list them after the false-row list, the twins of one false row, and the rows of a
// touch as plain text for other ringing programs.
#include "TestTables.h"
#include "analysis/Analysis.h"
#include "output/RowsText.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tollmarch {
namespace {

// Plain Bob Minor asked to finish at a row its plain course never reaches: the 60-row course
// comes again at rows 61 to 120 and a third time at rows 121 to 130.
const char* const kThreeTimesMinor = "Minor\nPlain Bob\nmaxchanges=130 finishrow=213465\n";
// The same above eight bells, where truth goes by the row texts: the 180-row course of Plain
// Bob Royal again at 181 to 360 and a third time at 361 to 370.
const char* const kThreeTimesRoyal = "Royal\nPlain Bob\nmaxchanges=370 finishrow=1234567809\n";

class Falseness : public ::testing::Test {
protected:
    const TouchRecord& ring(const char* text) {
        const auto result = session.go(text, settings);
        EXPECT_TRUE(result.rung) << (sink.shown.empty() ? "" : sink.shown.front().message);
        return session.touch();
    }

    RecordingErrorSink sink;
    SystemClock clock;
    NullEventPump pump;
    Settings settings;
    RingSession session{tables(), sink, clock, pump};
};

TEST_F(Falseness, GroupsGatherTheRowsThatRepeat) {
    struct Case {
        const char* text;
        int courseLength;
        int length;
        const char* firstRow;
        const char* rounds;
    };
    const Case cases[] = {
        {kThreeTimesMinor, 60, 130, "214365", "123456"},
        {kThreeTimesRoyal, 180, 370, "2143658709", "1234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TouchRecord& touch = ring(c.text);
        ASSERT_EQ(touch.touchLength, c.length);
        const std::vector<FalseRowGroup> groups = falseRowGroups(touch);
        // One group for every row of the course, in the order of their first rows.
        ASSERT_EQ(static_cast<int>(groups.size()), c.courseLength);
        const int again = c.length - 2 * c.courseLength; // rows rung a third time
        EXPECT_EQ(groups.front(),
                  (FalseRowGroup{c.firstRow, {1, 1 + c.courseLength, 1 + 2 * c.courseLength}}));
        EXPECT_EQ(groups[static_cast<std::size_t>(again)].rows,
                  (std::vector<int>{again + 1, again + 1 + c.courseLength}));
        // The course ends in rounds, which is no end of this touch.
        EXPECT_EQ(groups.back(), (FalseRowGroup{c.rounds, {c.courseLength, 2 * c.courseLength}}));
        // Every false row is in exactly one group, and every group is one row.
        std::map<int, int> seen;
        for (const FalseRowGroup& g : groups)
            for (int r : g.rows) {
                EXPECT_EQ(touch.row(r), g.row) << r;
                ++seen[r];
            }
        EXPECT_EQ(static_cast<int>(seen.size()), c.length);
        for (const auto& [row, times] : seen) EXPECT_EQ(times, 1) << row;
    }
}

TEST_F(Falseness, ATrueTouchHasNoGroupsAndNoTwins) {
    const TouchRecord& touch = ring("Major\nCambridge\n");
    EXPECT_TRUE(falseRowGroups(touch).empty());
    for (int r : {0, 1, 100, 224}) EXPECT_TRUE(twinRows(touch, r).empty()) << r;
}

TEST_F(Falseness, TwinsOfAFalseRowOnly) {
    // The course and ten rows more: rows 1 to 10 and 61 to 70 are false, the rest true.
    const TouchRecord& touch = ring("Minor\nPlain Bob\nmaxchanges=70 finishrow=213465\n");
    ASSERT_EQ(touch.touchLength, 70);
    EXPECT_EQ(twinRows(touch, 5), (std::vector<int>{5, 65}));
    EXPECT_EQ(twinRows(touch, 65), (std::vector<int>{5, 65}));
    // A true row, the start row and rows outside the touch have none.
    for (int r : {11, 60, 0, -1, 71, 100000}) EXPECT_TRUE(twinRows(touch, r).empty()) << r;
}

TEST_F(Falseness, AnalysisAddsTheGroupsAfterTheFalseRowList) {
    ring(kThreeTimesMinor);
    settings.AnalyseFalseRows = false;
    session.rebuildAnalysis(settings);
    const std::string without = session.analysis().text;
    settings.AnalyseFalseRows = true;
    session.rebuildAnalysis(settings);
    const std::string with = session.analysis().text;

    // The report up to the addition reads as it always has: the count line and the row list
    // (130 rows, no line end after it).
    std::string list;
    for (int r = 1; r <= 130; ++r)
        list += (r > 1 ? "," : "") + std::string(" ") + std::to_string(r);
    const std::string expected = without + "70 Rows with Falseness, being :-\r\n" + list;
    ASSERT_EQ(with.substr(0, expected.size()), expected);
    EXPECT_NE(without.find("Touch False\r\n70 False Rows\r\n"), std::string::npos) << without;

    // Then one line per repeated row, the last without a line end, as the list had none.
    const std::string added = with.substr(expected.size());
    const std::string first =
        "\r\nRow 214365 rung at 1, 61, 121\r\nRow 241635 rung at 2, 62, 122\r\nRow 426153 ";
    EXPECT_EQ(added.substr(0, first.size()), first);
    const std::string last = "\r\nRow 124365 rung at 59, 119\r\nRow 123456 rung at 60, 120";
    ASSERT_GE(added.size(), last.size());
    EXPECT_EQ(added.substr(added.size() - last.size()), last);
    int lines = 0;
    for (std::size_t at = added.find("\r\nRow "); at != std::string::npos;
         at = added.find("\r\nRow ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 60);
}

TEST_F(Falseness, TooManyFalseRowsAddNoGroups) {
    // More than 10000 false rows: the analysis says so, and lists nothing.
    settings.LongLengthRange = true;
    settings.MaxLength = 40320;
    ring("Minor\nPlain Bob\nmaxchanges=12000 finishrow=213465\n");
    const std::string& text = session.analysis().text;
    const std::string tail = "Too Many False Rows for Analysis";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(FalseRowGroupLine, NamesTheRowAndWhereItCame) {
    EXPECT_EQ(falseRowGroupLine({"12345678", {17, 2203, 4410}}),
              "Row 12345678 rung at 17, 2203, 4410");
    EXPECT_EQ(falseRowGroupLine({"1234567890ET", {3, 9}}), "Row 1234567890ET rung at 3, 9");
}

TEST_F(Falseness, RowsOfAPlainCourseFromTheStartRow) {
    const TouchRecord& touch = ring("Minor\nPlain Bob\n");
    const std::string text = rowsText(touch, "\r\n");
    // Rounds, then the 60 rows, the last of them rounds again.
    EXPECT_EQ(text.size(), 61u * 8u);
    EXPECT_EQ(text.substr(0, 24), "123456\r\n214365\r\n241635\r\n");
    EXPECT_EQ(text.substr(text.size() - 16), "124365\r\n123456\r\n");
    // The command line's form differs only in its line ends.
    std::string unix = text;
    for (std::size_t at; (at = unix.find('\r')) != std::string::npos;) unix.erase(at, 1);
    EXPECT_EQ(rowsText(touch, "\n"), unix);
    EXPECT_EQ(rowsText(TouchRecord{}, "\r\n"), "");
}

TEST_F(Falseness, RowsFileIsWrittenWhole) {
    const TouchRecord& touch = ring("Major\nCambridge\n");
    const auto dir = std::filesystem::temp_directory_path() / "tollmarch-rows-test";
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(saveRowsText(dir / "rows.txt", touch, error)) << error;
    std::ifstream in(dir / "rows.txt", std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), rowsText(touch, "\r\n"));
    EXPECT_EQ(saved.str().substr(0, 20), "12345678\r\n21436587\r\n");
    // A folder that does not exist: refused with the path in the reason.
    EXPECT_FALSE(saveRowsText(dir / "missing" / "rows.txt", touch, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tollmarch
