// Finding rows of a rung touch: by number, by lead, by the bells a row begins or ends with,
// and by the text of its notes; Find Next; and the not-found labels.
#include "output/Find.h"
#include "TestTables.h"
#include "core/PermutationTables.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

class FindTest : public ::testing::Test {
protected:
    void ring(const std::string& text) {
        RecordingErrorSink sink;
        SystemClock clock;
        NullEventPump pump;
        RingSession session(tables(), sink, clock, pump);
        ASSERT_TRUE(session.go(text, settings).rung);
        touch = session.touch();
    }
    FindResult find(FindMode mode, std::string_view text, int from = 0) {
        return findRow(touch, settings, mode, text, from);
    }

    Settings settings;
    TouchRecord touch;
};

// Middleton's 5600 of Cambridge Surprise Major: 175 leads, 35 bobs.
constexpr const char* kMiddletons = "Major\nCambridge\nM W H\n-\n- -\n  - -\n    -\n    -\n";

TEST_F(FindTest, ChangeNumbers) {
    ring("major\nplain bob\n"); // 112 rows
    struct Case {
        const char* text;
        bool found;
        int row;
        const char* label;
    };
    const Case cases[] = {
        {"0", true, 0, ""},     // the start row
        {"112", true, 112, ""}, // the last row
        {" 57 ", true, 57, ""}, // blanks around the number
        {"12.5", true, 12, ""}, // halves go to the even neighbour
        {"13.5", true, 14, ""},
        {"113", false, 0, "Change Number 113"},
        {"-1", false, 0, "Change Number -1"},
        {"112.5", false, 0, "Change Number 112.5"},
        {"abc", false, 0, "Change Number 0"},
        {"", false, 0, "Change Number 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FindResult r = find(FindMode::ChangeNumber, c.text, 40);
        EXPECT_EQ(r.found, c.found);
        if (c.found) {
            EXPECT_EQ(r.row, c.row);
        } else {
            EXPECT_EQ(r.notFoundMessage(), std::string(c.label) + " Not Found");
        }
        EXPECT_EQ(r.nextSearchRow, 40); // a number search leaves Find Next where it was
    }
}

TEST_F(FindTest, LeadNumbers) {
    ring("major\ncambridge\n"); // 7 leads of 32 rows
    ASSERT_FALSE(touch.leadEndRows.empty());
    struct Case {
        const char* text;
        bool found;
        int row;
        const char* label;
    };
    const Case cases[] = {
        {"1", true, 0, ""},
        {"2", true, 32, ""}, // the first lead end row
        {"7", true, 192, ""},
        {"8", false, 0, "Lead Number 8"}, // the lead head that ends the touch starts no lead
        {"0", false, 0, "Lead Number 0"},
        {"two", false, 0, "Lead Number 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FindResult r = find(FindMode::LeadNumber, c.text);
        EXPECT_EQ(r.found, c.found);
        if (c.found) {
            EXPECT_EQ(r.row, c.row);
        } else {
            EXPECT_EQ(r.notFoundMessage(), std::string(c.label) + " Not Found");
        }
    }
    EXPECT_EQ(touch.leadEndRows.front(), 32);
}

TEST_F(FindTest, FindNextWalksDownRowsWithTheSameBeginningUntilTheLast) {
    ring("major\nplain bob\n");
    std::vector<int> expected;
    for (int i = 0; i <= touch.touchLength; ++i)
        if (touch.row(i).substr(0, 2) == "12") expected.push_back(i);
    ASSERT_GE(expected.size(), 3u);
    std::vector<int> found;
    FindResult r = find(FindMode::Beginning, "12", 0);
    while (r.found) {
        found.push_back(r.row);
        EXPECT_EQ(r.nextSearchRow, r.row + 1);
        r = find(FindMode::Beginning, "12", r.nextSearchRow);
    }
    EXPECT_EQ(found, expected); // rounds at row 0 comes first
    EXPECT_EQ(r.notFoundMessage(), "Change 12xxxxxx Not Found");
}

TEST_F(FindTest, BeginningAndEndingCompareTheBellsExactly) {
    ring("major\nplain bob\n");
    const FindResult back = find(FindMode::Ending, "5678", 1);
    ASSERT_TRUE(back.found);
    EXPECT_EQ(touch.row(back.row).substr(4), "5678");
    EXPECT_GT(back.row, 0);
    // Past the last row ending 78, a failed search names the bells not given as x.
    int last = -1;
    for (FindResult r = find(FindMode::Ending, "78"); r.found;
         r = find(FindMode::Ending, "78", r.nextSearchRow))
        last = r.row;
    ASSERT_GE(last, 0);
    EXPECT_EQ(touch.row(last).substr(6), "78");
    EXPECT_EQ(find(FindMode::Ending, "78", last + 1).notFoundMessage(),
              "Change xxxxxx78 Not Found");
    const FindResult none = find(FindMode::Ending, "87", 200);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.notFoundMessage(), "Change xxxxxx87 Not Found");
    // Longer than the row: nothing matches and nothing is padded.
    EXPECT_EQ(find(FindMode::Beginning, "123456789").notFoundMessage(),
              "Change 123456789 Not Found");
}

TEST_F(FindTest, InformationMatchesNoteTextInAnyCaseAndOnlyShownKinds) {
    ring(kMiddletons);
    const FindResult bob = find(FindMode::Information, "bob @ home");
    ASSERT_TRUE(bob.found);
    int firstHome = -1;
    for (const Note& n : touch.callNotes.all())
        if (n.text == "Bob @ Home" && firstHome < 0) firstHome = n.row;
    EXPECT_EQ(bob.row, firstHome);
    EXPECT_EQ(bob.nextSearchRow, firstHome + 1);
    // Find Next takes the notes in row order.
    std::vector<int> rows;
    for (FindResult r = find(FindMode::Information, "BOB"); r.found;
         r = find(FindMode::Information, "BOB", r.nextSearchRow))
        rows.push_back(r.row);
    ASSERT_EQ(static_cast<int>(rows.size()), touch.callNotes.count());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], touch.callNotes[static_cast<int>(i)].row);

    settings.ShowCallInfo = false;
    const FindResult off = find(FindMode::Information, "Bob");
    EXPECT_FALSE(off.found);
    EXPECT_EQ(off.notFoundMessage(), "Bob Not Found");
}

TEST_F(FindTest, InformationTakesTheEarliestRowAcrossKinds) {
    // Three parts with a bob before each part end: the part end of part 1 comes before the
    // bob of part 2, although it is the part-end list's first entry and the bob its second.
    ring("Major\nobs=part\nPlain\nH\n-  14235678\n");
    ASSERT_EQ(touch.partEndNotes.count(), 3);
    const int partEnd = touch.partEndNotes[0].row;
    const FindResult r = find(FindMode::Information, "e", touch.callNotes[0].row + 1);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.row, partEnd);
}

} // namespace
} // namespace tollmarch
