// The blue-line layout as drawing items: columns and rows, cells, boxes, notes, lines, the
// notes-only listing, the view, and the page targets.
#include "output/BlueLineLayout.h"
#include "TestTables.h"
#include "core/PermutationTables.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace tollmarch {
namespace {

using Kind = BlueLineText::Kind;

// A window 600 by 400 pixels at 96 dots per inch; wide ones show every column.
constexpr double kWindowWidth = 9000;
constexpr double kWindowHeight = 6000;
constexpr double kVeryWide = 400000;

class BlueLineLayoutTest : public ::testing::Test {
protected:
    // Rings `text` as the Go command does, with the options in `settings`, and keeps copies of
    // the model and touch so that a test may add to them.
    void ring(const std::string& text) {
        RecordingErrorSink sink;
        SystemClock clock;
        NullEventPump pump;
        RingSession session(tables(), sink, clock, pump);
        const auto result = session.go(text, settings);
        ASSERT_TRUE(result.rung) << (sink.shown.empty() ? "" : sink.shown.front().message);
        model = std::make_unique<CompositionModel>(session.model());
        touch = session.touch();
    }

    BlueLineLayout layOut(double width = kWindowWidth, double height = kWindowHeight,
                          BlueLineView view = {}, int found = -1,
                          DrawTarget target = DrawTarget::Screen) {
        BlueLineSurface surface{target, width, height, view, found};
        return layoutBlueLine(touch, *model, settings, surface, measure);
    }

    // The rows of the Bells texts, column by column (by their left edge).
    static std::map<double, std::vector<int>> rowsByColumn(const BlueLineLayout& l) {
        std::map<double, std::vector<int>> columns;
        for (const BlueLineText& t : l.texts)
            if (t.kind == Kind::Bells) columns[t.x].push_back(t.row);
        return columns;
    }

    static std::vector<const BlueLineText*> textsOf(const BlueLineLayout& l, Kind kind) {
        std::vector<const BlueLineText*> found;
        for (const BlueLineText& t : l.texts)
            if (t.kind == kind) found.push_back(&t);
        return found;
    }

    Settings settings;
    std::unique_ptr<CompositionModel> model;
    TouchRecord touch;
    NominalTextMeasure measure;
};

TEST_F(BlueLineLayoutTest, DefaultOptionsShowOneLeadPerColumnWithTheLeadHeadRepeated) {
    ring("major\nplain bob\n");
    const BlueLineLayout l = layOut(kVeryWide);
    ASSERT_FALSE(l.empty);
    EXPECT_EQ(l.caption, " 112 Plain Bob Major [True Touch]");
    EXPECT_FALSE(l.notesOnly);
    EXPECT_FALSE(l.lineBells);
    EXPECT_EQ(l.rowsPerColumn, 16);
    EXPECT_EQ(l.columns, 7);
    const auto columns = rowsByColumn(l);
    ASSERT_EQ(columns.size(), 7u);
    int c = 0;
    for (const auto& [x, rows] : columns) {
        SCOPED_TRACE(c);
        ASSERT_EQ(rows.size(), 17u); // 16 changes and the lead head that ends them
        for (int i = 0; i <= 16; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)], 16 * c + i);
        ++c;
    }
    // Each row's text is the row itself, set one bell to a cell.
    for (const BlueLineText* t : textsOf(l, Kind::Bells)) {
        EXPECT_EQ(t->text, std::string(touch.row(t->row)));
        EXPECT_DOUBLE_EQ(t->pitch, l.dx);
    }
    // Numbers only: no lines and no notes on a plain course without calls. The only boxes
    // are the combination roll-ups, shown by default.
    for (const BlueLineBox& b : l.boxes) {
        EXPECT_EQ(b.kind, BlueLineBox::Kind::RollUp);
        EXPECT_TRUE(touch.cruMark[static_cast<std::size_t>(b.row)]);
    }
    settings.ShowCRUs = false;
    EXPECT_TRUE(layOut(kVeryWide).boxes.empty());
    EXPECT_TRUE(l.paths.empty());
    EXPECT_TRUE(textsOf(l, Kind::Note).empty());
    EXPECT_EQ(l.horizontalMaximum, 6);
    EXPECT_EQ(l.verticalMaximum, 15);
}

TEST_F(BlueLineLayoutTest, ColumnsAndRowsPerColumnInEachAutoCombination) {
    struct Case {
        const char* name;
        bool autoColumns, autoRows;
        int columnCount, columnRows;
        int rows, columns;
    };
    // 112 rows of Plain Bob Major.
    const Case cases[] = {
        {"both automatic: a lead per column", true, true, 1, 2, 16, 7},
        {"automatic columns of 30 rows", true, false, 1, 30, 30, 4},
        {"three columns of automatic length", false, true, 3, 2, 38, 3},
        {"both set by hand", false, false, 2, 20, 20, 2},
        {"more columns than rows", false, true, 15, 2, 8, 15},
    };
    ring("major\nplain bob\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.AutoColumns = c.autoColumns;
        settings.AutoRows = c.autoRows;
        settings.ColumnCount = c.columnCount;
        settings.ColumnRows = c.columnRows;
        const BlueLineLayout l = layOut(kVeryWide);
        EXPECT_EQ(l.rowsPerColumn, c.rows);
        EXPECT_EQ(l.columns, c.columns);
        // Column k shows rows kR .. kR + R as far as the touch goes.
        const auto columns = rowsByColumn(l);
        int k = 0;
        for (const auto& [x, rows] : columns) {
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.front(), k * c.rows);
            EXPECT_EQ(rows.back(), std::min(k * c.rows + c.rows, 112));
            EXPECT_EQ(static_cast<int>(rows.size()), rows.back() - rows.front() + 1);
            ++k;
        }
        EXPECT_LE(k, c.columns);
        // Set by hand, the columns may stop short of the end; otherwise every row is shown.
        std::set<int> shown;
        for (const auto& [x, rows] : columns) shown.insert(rows.begin(), rows.end());
        if (c.autoColumns || c.autoRows) {
            EXPECT_EQ(shown.size(), 113u);
        }
    }
}

TEST_F(BlueLineLayoutTest, RowsStopAtTheSurfaceAndTheViewScrollsEveryColumnTogether) {
    ring("major\nplain bob\n");
    // Rows per page 8 in a short window: each column shows what fits, from the row offset.
    settings.AutoLength = false;
    settings.DisplayRows = 8;
    const BlueLineLayout top = layOut();
    for (const auto& [x, rows] : rowsByColumn(top)) {
        EXPECT_EQ(rows.size(), 10u); // the rows whose tops lie on the surface
        EXPECT_LE(x, kWindowWidth);
    }
    const BlueLineLayout scrolled = layOut(kWindowWidth, kWindowHeight, {2, 5, 0});
    const auto columns = rowsByColumn(scrolled);
    ASSERT_GE(columns.size(), 2u);
    EXPECT_EQ(columns.begin()->second.front(), 2 * 16 + 5);
    EXPECT_EQ(std::next(columns.begin())->second.front(), 3 * 16 + 5);
    EXPECT_EQ(scrolled.firstRow, 37);
    // Out-of-range positions are brought within the present columns.
    const BlueLineLayout clamped = layOut(kWindowWidth, kWindowHeight, {99, 99, 0});
    EXPECT_EQ(clamped.view.column, 6);
    EXPECT_EQ(clamped.view.rowOffset, 16);
}

TEST_F(BlueLineLayoutTest, BlueLinesStepAtMostOnePlaceAndFollowTheirBell) {
    ring("major\ncambridge\n");
    settings.LineForBell[1] = true;
    settings.LineForBell[2] = true;
    const BlueLineLayout l = layOut(kVeryWide);
    EXPECT_EQ(l.placeBell, 2);
    int treble = 0, second = 0, rules = 0;
    for (const BlueLinePath& p : l.paths) {
        if (p.bell == 0) {
            // Lead-end lines: black, across the bells, under every lead head.
            ++rules;
            EXPECT_EQ(p.colour, kBlack);
            EXPECT_EQ(p.firstRow % 32, 0);
            ASSERT_EQ(p.points.size(), 2u);
            EXPECT_DOUBLE_EQ(p.points[1].x - p.points[0].x, 8 * l.dx);
            EXPECT_DOUBLE_EQ(p.points[0].y, p.points[1].y);
            continue;
        }
        (p.bell == 1 ? treble : second) += static_cast<int>(p.points.size()) - 1;
        EXPECT_EQ(p.colour, p.bell == 1 ? (Rgb{255, 0, 0}) : (Rgb{0, 0, 255}));
        const double left = l.x0 + p.column * l.columnPitch;
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            const int r = p.firstRow + static_cast<int>(i);
            const int place = placeOfBell(touch.row(r), static_cast<char>('0' + p.bell));
            EXPECT_DOUBLE_EQ(p.points[i].x, left + (place - 1) * l.dx + l.halfDigitWidth) << r;
            if (i == 0) continue;
            EXPECT_DOUBLE_EQ(p.points[i].y - p.points[i - 1].y, l.dy);
            const double step = std::abs(p.points[i].x - p.points[i - 1].x);
            EXPECT_TRUE(step < 1e-9 || std::abs(step - l.dx) < 1e-9) << r;
        }
    }
    // One segment per change for each bell, and a rule under each column's lead head.
    EXPECT_EQ(treble, 224);
    EXPECT_EQ(second, 224);
    EXPECT_EQ(rules, 7);
    // The lines pass through the middle of the digits.
    EXPECT_DOUBLE_EQ(l.lineOffset, l.halfDigitHeight);
}

TEST_F(BlueLineLayoutTest, ALineBreaksWhereItsBellWouldJumpMoreThanOnePlace) {
    // Hand-made rows: the treble goes 1, 2, 3, then to 5 (no change can do that), then 4.
    model = std::make_unique<CompositionModel>();
    model->stage = 5;
    model->methodTitle = "Test";
    touch = TouchRecord{};
    touch.stage = 5;
    touch.rowData = "12345213452314523451234"
                    "15";
    touch.rowCount = touch.touchLength = 4;
    touch.displayLeadLength = 10;
    settings.LineForBell[1] = true;
    const BlueLineLayout l = layOut();
    std::vector<std::pair<int, std::size_t>> lines;
    for (const BlueLinePath& p : l.paths)
        if (p.bell == 1) lines.push_back({p.firstRow, p.points.size()});
    const std::vector<std::pair<int, std::size_t>> expected{{0, 3}, {3, 2}};
    EXPECT_EQ(lines, expected);
}

TEST_F(BlueLineLayoutTest, HighlightBoxesOnlyWhenBellNumbersAreShown) {
    // Plain Bob Minor going round its plain course again: every row after the first course
    // is false.
    ring("minor\nplain bob\nmaxchanges=130 finishrow=213465");
    ASSERT_FALSE(touch.touchTrue);
    const BlueLineLayout l = layOut(kVeryWide, kWindowHeight, {}, 60);
    int falseBoxes = 0, rollUps = 0, found = 0;
    for (const BlueLineBox& b : l.boxes) {
        EXPECT_DOUBLE_EQ(b.width, 6 * l.dx);
        EXPECT_DOUBLE_EQ(b.height, l.dy);
        switch (b.kind) {
        case BlueLineBox::Kind::False:
            ++falseBoxes;
            EXPECT_TRUE(touch.falseMark[static_cast<std::size_t>(b.row)]);
            EXPECT_EQ(b.colour, settings.FalseRowColour);
            break;
        case BlueLineBox::Kind::RollUp:
            ++rollUps;
            EXPECT_TRUE(touch.cruMark[static_cast<std::size_t>(b.row)]);
            EXPECT_EQ(b.colour, settings.CRUColour);
            break;
        case BlueLineBox::Kind::Found:
            ++found;
            EXPECT_EQ(b.row, 60);
            EXPECT_EQ(b.colour, kFoundRowColour);
            break;
        }
    }
    // Find put row 60 at the top of the first column; every false row from there is boxed.
    EXPECT_EQ(l.firstRow, 60);
    int falseShown = 0;
    for (const BlueLineText* t : textsOf(l, Kind::Bells))
        falseShown += touch.falseMark[static_cast<std::size_t>(t->row)] ? 1 : 0;
    EXPECT_GT(falseShown, 0);
    EXPECT_EQ(falseBoxes, falseShown);
    EXPECT_GT(rollUps, 0);
    EXPECT_EQ(found, 1);

    settings.ShowFalseRows = false;
    settings.ShowCRUs = false;
    const BlueLineLayout plain = layOut(kVeryWide, kWindowHeight, {}, 60);
    EXPECT_EQ(plain.boxes.size(), 1u); // the found row only

    // A line through the treble without bell numbers: no boxes at all, not even the found row.
    settings.ShowFalseRows = settings.ShowCRUs = true;
    settings.ShowBellNumbers = false;
    settings.LineForBell[1] = true;
    const BlueLineLayout lines = layOut(kVeryWide, kWindowHeight, {}, 60);
    EXPECT_FALSE(lines.paths.empty());
    EXPECT_TRUE(lines.boxes.empty());
    EXPECT_TRUE(textsOf(lines, Kind::Bells).empty());
    EXPECT_DOUBLE_EQ(lines.dx, settings.BlueLineWidth * 4.0);
    EXPECT_DOUBLE_EQ(lines.dy, settings.BlueLineHeight * 2.0);
}

TEST_F(BlueLineLayoutTest, NotesStandBesideTheirRowsAndASecondNoteWaitsForTheNextRow) {
    // Three parts of Plain Bob Major: a bob at Home before each part end.
    ring("Major\nobs=part\nPlain\nH\n-  14235678\n");
    ASSERT_TRUE(model->hasPartEnds);
    ASSERT_EQ(touch.partEndNotes.count(), 3);
    // A second note on the row of the first part end.
    const int partEnd = touch.partEndNotes[0].row;
    touch.callNotes = NoteList{};
    touch.callNotes.add("Bob @ Home", partEnd - 1);
    touch.callNotes.add("Single @ Home", partEnd);
    const BlueLineLayout l = layOut(kVeryWide);
    std::map<int, std::vector<std::string>> notes; // row -> notes, in column order
    std::set<double> columnsWithNotes;
    for (const BlueLineText* t : textsOf(l, Kind::Note)) {
        notes[t->row].push_back(t->text);
        // Half a bell pitch past the bells.
        const double left = l.x0 + std::floor((t->x - l.x0) / l.columnPitch) * l.columnPitch;
        EXPECT_NEAR(t->x - left, 8.5 * l.dx, 1e-6);
    }
    // The part end row ends one column and starts the next: the part end is shown in both;
    // the single on the same row waits for the row below it in the next column.
    EXPECT_EQ(notes[partEnd - 1], std::vector<std::string>{"Bob @ Home"});
    EXPECT_EQ(notes[partEnd], (std::vector<std::string>{"Part End 14235678", "Part End 14235678"}));
    EXPECT_EQ(notes[partEnd + 1], std::vector<std::string>{"Single @ Home"});
    // Without the part-end option the single takes the row itself.
    settings.ShowPartEnds = false;
    const BlueLineLayout withoutPartEnds = layOut(kVeryWide);
    std::map<int, int> count;
    for (const BlueLineText* t : textsOf(withoutPartEnds, Kind::Note)) {
        ++count[t->row];
        if (t->row == partEnd) {
            EXPECT_EQ(t->text, "Single @ Home");
        }
    }
    EXPECT_EQ(count[partEnd + 1], 0);
    // Notes take room of their own: the columns stand wider apart than bells alone need.
    EXPECT_GT(l.noteWidth, 0);
    EXPECT_DOUBLE_EQ(l.columnPitch, l.dx * 10 + l.noteWidth);
}

TEST_F(BlueLineLayoutTest, NotesOnlyModeListsOneLinePerNoteBearingRow) {
    ring("major\ncambridge\nM W H\n-\n- -\n  - -\n    -\n    -\n");
    settings.ShowBellNumbers = false;
    settings.ShowRowNumbers = true;
    const BlueLineLayout l = layOut(kWindowWidth, 40000);
    ASSERT_TRUE(l.notesOnly);
    EXPECT_TRUE(l.paths.empty());
    EXPECT_TRUE(l.boxes.empty());
    const auto lines = textsOf(l, Kind::NoteLine);
    ASSERT_EQ(static_cast<int>(lines.size()), touch.callNotes.count());
    EXPECT_EQ(l.noteLines, touch.callNotes.count());
    EXPECT_EQ(l.columns, 1);
    char first[64];
    std::snprintf(first, sizeof first, "%05d %s", touch.callNotes[0].row,
                  touch.callNotes[0].text.c_str());
    EXPECT_EQ(lines[0]->text, first);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GT(lines[i]->row, lines[i - 1]->row);
        EXPECT_NEAR(lines[i]->y - lines[i - 1]->y, l.dy, 1e-6);
    }
    EXPECT_DOUBLE_EQ(lines[0]->x, l.x0 + l.dx / 2);
    EXPECT_EQ(l.verticalMaximum, touch.callNotes.count() - 1);

    // Scrolled three notes on, and Find's row drawn in the found colour.
    const int third = touch.callNotes[2].row;
    const BlueLineLayout scrolled = layOut(kWindowWidth, 40000, {0, 0, 3});
    EXPECT_EQ(textsOf(scrolled, Kind::NoteLine).front()->row, touch.callNotes[3].row);
    const BlueLineLayout found = layOut(kWindowWidth, 40000, {}, third);
    EXPECT_EQ(found.view.noteScroll, 2);
    EXPECT_EQ(textsOf(found, Kind::NoteLine).front()->colour, kFoundRowColour);
    EXPECT_EQ(textsOf(found, Kind::NoteLine)[1]->colour, kBlack);

    // Call notes switched off as well: nothing left to list.
    settings.ShowCallInfo = false;
    EXPECT_TRUE(layOut().texts.empty());
}

TEST_F(BlueLineLayoutTest, PlaceBellStartsAndRowNumbers) {
    ring("major\ncambridge\n");
    settings.LineForBell[2] = true;
    settings.LineForBell[5] = true;
    settings.ShowPlaceBellStarts = true;
    settings.ShowRowNumbers = true;
    const BlueLineLayout l = layOut(kVeryWide);
    EXPECT_EQ(l.placeBell, 5);
    EXPECT_DOUBLE_EQ(l.rowNumberWidth, 5 * l.dx);
    // The 5th's starting place at every lead head drawn under a rule: rows 0, 32, ... 192.
    const auto starts = textsOf(l, Kind::PlaceStart);
    ASSERT_EQ(starts.size(), 7u);
    // The first column moves right by a cell to make room for them.
    EXPECT_DOUBLE_EQ(l.x0, l.dx);
    for (const BlueLineText* t : starts) {
        EXPECT_TRUE(t->bold);
        EXPECT_EQ(t->row % 32, 0);
        // In the cell left of the column, level with the lead head.
        const double left = l.x0 + (t->row / 32) * l.columnPitch;
        EXPECT_DOUBLE_EQ(t->x, left - l.dx);
        EXPECT_DOUBLE_EQ(t->y, l.y0);
        const int place = placeOfBell(touch.row(t->row), '5');
        EXPECT_EQ(t->text, std::string(1, static_cast<char>('0' + place)));
    }
    const auto numbers = textsOf(l, Kind::RowNumber);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers[12]->text, "00012");
}

TEST_F(BlueLineLayoutTest, StedmanSixEndsAreRuledTwoRowsAfterEachSix) {
    ring("triples\nstedman\n");
    ASSERT_TRUE(model->stedman);
    settings.LineForBell[7] = true;
    settings.AutoColumns = false;
    settings.AutoRows = false;
    settings.ColumnCount = 1;
    settings.ColumnRows = 40;
    const BlueLineLayout l = layOut(kVeryWide, 40000);
    std::vector<int> ruled;
    for (const BlueLinePath& p : l.paths)
        if (p.bell == 0) ruled.push_back(p.firstRow);
    EXPECT_EQ(ruled, (std::vector<int>{2, 8, 14, 20, 26, 32, 38}));
}

TEST_F(BlueLineLayoutTest, OnlyTheVisiblePartOfALongTouchIsLaidOut) {
    settings.LongLengthRange = true;
    settings.MaxLength = 40320;
    ring("Major\nblocks=300\nmaxchanges=40320\nCambridge\n");
    ASSERT_EQ(touch.touchLength, 40320);
    settings.LineForBell[1] = true;
    settings.ShowRowNumbers = true;
    const BlueLineLayout l = layOut(kWindowWidth, kWindowHeight, {1000, 0, 0});
    EXPECT_EQ(l.columns, 40320 / 32);
    EXPECT_EQ(l.firstRow, 32000);
    const auto columns = rowsByColumn(l);
    EXPECT_LE(columns.size(), 6u);
    for (const BlueLineText& t : l.texts) {
        EXPECT_GE(t.row, 32000);
        EXPECT_LE(t.row, 32000 + 32 * 6);
        EXPECT_LT(t.x, kWindowWidth + l.columnPitch); // a column may start at the edge
        EXPECT_LT(t.y, kWindowHeight);
    }
    // The columns advice of a ring this long: two columns set by hand hold 20160 rows each.
    EXPECT_EQ(settings.ColumnCount, 2);
    settings.AutoColumns = false;
    const BlueLineLayout two = layOut();
    EXPECT_EQ(two.columns, 2);
    EXPECT_EQ(two.rowsPerColumn, 20160);
}

TEST_F(BlueLineLayoutTest, FindPutsTheRowsColumnFirstWithTheRowOnTop) {
    ring("major\nplain bob\n");
    struct Case {
        int found, column, offset;
    };
    // The last row ends the last column, which is full.
    for (const Case c : {Case{0, 0, 0}, Case{37, 2, 5}, Case{48, 3, 0}, Case{112, 6, 16}}) {
        SCOPED_TRACE(c.found);
        const BlueLineLayout l = layOut(kWindowWidth, kWindowHeight, {4, 9, 0}, c.found);
        EXPECT_EQ(l.view.column, c.column);
        EXPECT_EQ(l.view.rowOffset, c.offset);
        EXPECT_EQ(rowsByColumn(l).begin()->second.front(), c.found);
    }
}

TEST_F(BlueLineLayoutTest, APageStartsAtTheFirstRowInsideItsMarginsAndPrintsThickerLines) {
    ring("major\nplain bob\n");
    settings.LineForBell[1] = true;
    settings.TopMargin = 10;
    settings.LeftMargin = 20;
    settings.BlueLineThickness = 3;
    const double pageWidth = 11906, pageHeight = 16838; // A4 in twips
    for (DrawTarget target : {DrawTarget::Preview, DrawTarget::Printer}) {
        const BlueLineLayout l = layOut(pageWidth, pageHeight, {3, 7, 0}, 50, target);
        EXPECT_DOUBLE_EQ(l.x0, 1000);
        EXPECT_DOUBLE_EQ(l.y0, 500);
        EXPECT_EQ(l.view, BlueLineView{});
        EXPECT_EQ(l.firstRow, 0);
        EXPECT_EQ(l.foundRow, -1);
        EXPECT_EQ(l.font.family, settings.PrinterFont);
        // Every column fits across the page.
        EXPECT_EQ(rowsByColumn(l).size(), 7u);
        EXPECT_DOUBLE_EQ(l.lineWidth, 3 * kTwipsPerPixel * (target == DrawTarget::Printer ? 2 : 1));
    }
    const BlueLineLayout screen = layOut();
    EXPECT_DOUBLE_EQ(screen.x0, 0);
    EXPECT_DOUBLE_EQ(screen.y0, 50);
    EXPECT_DOUBLE_EQ(screen.lineWidth, 3 * kTwipsPerPixel);
}

TEST_F(BlueLineLayoutTest, FontShrinksToTheRowPitchAndGivesWayToTheSmallFont) {
    ring("major\nplain bob\n");
    struct Case {
        double height;
        const char* family;
    };
    for (const Case c : {Case{40000, "Arial"}, Case{6000, "Arial"}, Case{1500, "Small Fonts"}}) {
        SCOPED_TRACE(c.height);
        const BlueLineLayout l = layOut(kWindowWidth, c.height);
        EXPECT_EQ(l.font.family, c.family);
        EXPECT_DOUBLE_EQ(l.dy, (c.height - 50) / 18);
        EXPECT_DOUBLE_EQ(l.dx, l.dy / 1.5);
        // The largest quarter-point size whose lines are lower than the row pitch (36 at most).
        const double height = NominalTextMeasure::kLineHeight * l.font.points;
        EXPECT_LT(height, l.dy);
        if (l.font.points < 36 && l.font.family == std::string("Arial")) {
            EXPECT_GE(NominalTextMeasure::kLineHeight * (l.font.points + 0.25), l.dy);
        }
    }
    // The caption above the columns pushes them down by one line.
    settings.ShowMethodName = true;
    const BlueLineLayout named = layOut();
    ASSERT_FALSE(named.texts.empty());
    EXPECT_EQ(named.texts.front().kind, Kind::Caption);
    EXPECT_EQ(named.texts.front().text, "112 Plain Bob Major [True Touch]");
    EXPECT_DOUBLE_EQ(named.y0, 50 + NominalTextMeasure::kLineHeight * named.font.points);
}

TEST_F(BlueLineLayoutTest, NothingIsLaidOutBeforeATouchIsRungOrOnASurfaceTooSmall) {
    model = std::make_unique<CompositionModel>();
    EXPECT_TRUE(layOut().empty);
    EXPECT_TRUE(layOut().texts.empty());
    // A window shorter than its top margin: the touch's shape, but nothing drawn.
    ring("major\nplain bob\n");
    settings.LineForBell[1] = true;
    const BlueLineLayout tiny = layOut(100, 30, {2, 3, 0});
    EXPECT_FALSE(tiny.empty);
    EXPECT_EQ(tiny.view, (BlueLineView{2, 3, 0}));
    EXPECT_EQ(tiny.columns, 7);
    EXPECT_TRUE(tiny.texts.empty());
    EXPECT_TRUE(tiny.paths.empty());
    EXPECT_TRUE(layOut(0, 0).texts.empty());
}

} // namespace
} // namespace tollmarch
