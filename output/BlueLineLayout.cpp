#include "output/BlueLineLayout.h"

#include "core/Stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tollmarch {

std::string outputCaption(const TouchRecord& touch, const CompositionModel& model) {
    std::string caption = " " + std::to_string(touch.touchLength) + " ";
    caption += model.spliced ? std::string("Spliced ") : model.methodTitle + " ";
    if (!model.methodClassTitle.empty()) caption += model.methodClassTitle + " ";
    caption += titleCase(stageName(model.stage));
    caption += touch.touchTrue ? " [True Touch]" : " [False Touch]";
    return caption;
}

int placeOfBell(std::string_view row, char bell) {
    const auto at = row.find(bell);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

namespace {

// The longest call description the notes are sized for, with a character to spare.
constexpr std::string_view kWidestCallNote = "Single at WrongX";

// The ratio of a window's row pitch to its bell pitch: bells stand closer across than down.
constexpr double kScreenCellRatio = 1.5;

int ceilDiv(int n, int d) {
    return d <= 0 ? 0 : (n + d - 1) / d;
}

bool marked(const std::vector<std::uint8_t>& marks, int row) {
    return row >= 0 && row < static_cast<int>(marks.size()) &&
           marks[static_cast<std::size_t>(row)] != 0;
}

// The first note of a list whose row is not before `row` (each list is in row order, as the
// engine rings).
int firstNoteFrom(const NoteList& list, int row) {
    const auto& all = list.all();
    const auto it = std::lower_bound(all.begin(), all.end(), row,
                                     [](const Note& note, int r) { return note.row < r; });
    return static_cast<int>(it - all.begin());
}

std::string fiveDigits(int row) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%05d", row % 100000);
    return buffer;
}

// One kind of note as the output shows it.
struct NoteKind {
    const NoteList* list;
    bool shown;
};

// The four kinds in the order a row shows them: part end, call, method change, insertion.
// Method changes only mean something in a spliced touch, and insertions are only marked when
// the composition has part ends.
std::array<NoteKind, 4> rowNoteKinds(const TouchRecord& t, const CompositionModel& m,
                                     const Settings& s) {
    return {{{&t.partEndNotes, s.ShowPartEnds},
             {&t.callNotes, s.ShowCallInfo},
             {&t.spliceNotes, s.ShowSplices && m.spliced},
             {&t.insertionNotes, s.ShowInsertions && m.hasPartEnds}}};
}

// The same kinds in the order the notes-only listing writes them.
std::array<NoteKind, 4> listingNoteKinds(const TouchRecord& t, const CompositionModel& m,
                                         const Settings& s) {
    return {{{&t.callNotes, s.ShowCallInfo},
             {&t.partEndNotes, s.ShowPartEnds},
             {&t.spliceNotes, s.ShowSplices && m.spliced},
             {&t.insertionNotes, s.ShowInsertions && m.hasPartEnds}}};
}

// Whether notes need room of their own beside the bells: calls that were given, part ends of
// a composition that has them, or the method changes of a spliced touch.
bool notesTakeRoom(const TouchRecord& t, const CompositionModel& m, const Settings& s) {
    return (s.ShowCallInfo && !t.noCallsGiven) || (s.ShowPartEnds && m.hasPartEnds) ||
           (s.ShowSplices && m.spliced);
}

// The longest note that will be shown, by characters, so that every note fits the room
// beside its column: at least the longest call description.
std::string longestNote(const TouchRecord& t, const CompositionModel& m, const Settings& s) {
    std::string_view longest = kWidestCallNote;
    for (const NoteKind& kind : rowNoteKinds(t, m, s)) {
        if (!kind.shown) continue;
        for (const Note& note : kind.list->all())
            if (note.text.size() + 1 > longest.size()) longest = note.text;
    }
    return longest == kWidestCallNote ? std::string(longest) : "X" + std::string(longest);
}

// The rows that carry at least one shown note, in row order: the lines of the notes-only
// listing. The four lists are each in row order, so they are merged rather than sorted.
std::vector<int> noteBearingRows(const TouchRecord& t, const CompositionModel& m,
                                 const Settings& s) {
    std::array<NoteKind, 4> kinds = listingNoteKinds(t, m, s);
    std::array<int, 4> next{};
    std::vector<int> rows;
    for (;;) {
        int lowest = -1;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            if (!kinds[k].shown || next[k] >= kinds[k].list->count()) continue;
            const int row = (*kinds[k].list)[next[k]].row;
            if (lowest < 0 || row < lowest) lowest = row;
        }
        if (lowest < 0) break;
        rows.push_back(lowest);
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            if (!kinds[k].shown) continue;
            while (next[k] < kinds[k].list->count() && (*kinds[k].list)[next[k]].row == lowest)
                ++next[k];
        }
    }
    return rows;
}

struct FontFit {
    std::string family;
    double points = 0;
};

// The window: the largest size, in quarter points from 36 down, whose rows fit the row
// pitch. Below 5 points the small font takes over, from 7 points down to 1.
FontFit fitScreenFont(const TextMeasure& measure, double dy) {
    const double large = measure.lineHeight(kScreenFontFamily);
    double size = 36;
    while (size * large >= dy && size > 5) size -= 0.25;
    if (size > 5) return {std::string(kScreenFontFamily), size};
    const double small = measure.lineHeight(kSmallFontFamily);
    size = 7;
    while (size * small >= dy && size > 1) size -= 0.25;
    return {std::string(kSmallFontFamily), size};
}

// A page: the largest size at which a capital X fits the character cell both ways, then a
// little smaller, so that neighbouring characters never touch on paper.
FontFit fitPageFont(const TextMeasure& measure, const std::string& family, double dx, double dy,
                    double smallest) {
    const auto fits = [&](std::string_view f, double size) {
        return size * measure.width(f, "X") < dx && size * measure.lineHeight(f) < dy;
    };
    double size = 36;
    while (!fits(family, size) && size > 5) size -= 0.25;
    if (size > 5) return {family, size - 0.45};
    size = 7;
    while (!fits(kSmallFontFamily, size) && size >= smallest) size -= 0.2;
    return {std::string(kSmallFontFamily), std::max(size - 0.4, 0.5)};
}

class Builder {
public:
    Builder(const TouchRecord& touch, const CompositionModel& model, const Settings& settings,
            const BlueLineSurface& surface, const TextMeasure& measure)
        : t_(touch), m_(model), s_(settings), surface_(surface), measure_(measure),
          stage_(touch.stage), alphabet_(bellAlphabet(touch.stage)) {}

    BlueLineLayout build() {
        if (t_.touchLength <= 0 || stage_ < kMinStage || stage_ > kMaxStage) return std::move(l_);
        l_.empty = false;
        l_.caption = outputCaption(t_, m_);
        placeSurface();
        chooseMode();
        if (l_.notesOnly) listing_ = noteBearingRows(t_, m_, s_);
        shapeColumns();
        placeView();
        sizeCells();
        // A surface too small for a single row shows nothing but keeps the touch's shape and
        // the view.
        if (!(l_.dy > 0) || !(l_.dx > 0)) return std::move(l_);
        chooseFont();
        measureColumns();
        if (s_.ShowMethodName) {
            l_.texts.push_back({BlueLineText::Kind::Caption, l_.x0, l_.y0, l_.caption.substr(1), 0,
                                false, kBlack, -1});
            l_.y0 += measure_.lineHeight(l_.font.family) * l_.font.points;
        }
        if (l_.notesOnly) {
            layOutListing();
        } else {
            layOutRows();
            if (l_.lineBells) layOutLines();
        }
        return std::move(l_);
    }

private:
    bool screen() const { return surface_.target == DrawTarget::Screen; }
    int length() const { return t_.touchLength; }

    // --- surface, mode, columns, cells, font ----------------------------------------------

    void placeSurface() {
        width_ = surface_.width;
        height_ = surface_.height;
        if (screen()) {
            l_.x0 = 0;
            l_.y0 = 50;
        } else {
            l_.x0 = s_.LeftMargin * kMarginUnitTwips;
            l_.y0 = s_.TopMargin * kMarginUnitTwips;
        }
        l_.lineWidth = s_.BlueLineThickness * kTwipsPerPixel *
                       (surface_.target == DrawTarget::Printer ? 2 : 1);
    }

    void chooseMode() {
        const int bells = std::min(stage_, kSettingsBellCount);
        for (int k = 1; k <= bells; ++k)
            if (s_.LineForBell[static_cast<std::size_t>(k)]) l_.lineBells = true;
        for (int k = bells; k >= 2 && l_.placeBell == 0; --k)
            if (s_.LineForBell[static_cast<std::size_t>(k)]) l_.placeBell = k;
        l_.notesOnly = !s_.ShowBellNumbers && !l_.lineBells;
    }

    // R and the number of columns. Each column holds R + 1 rows (it repeats the last row of
    // the column before), so ceil(n / R) columns hold every row.
    void shapeColumns() {
        const int n = l_.notesOnly ? static_cast<int>(listing_.size()) : length();
        int rows = 0;
        int columns = 0;
        if (s_.AutoColumns && s_.AutoRows) {
            if (l_.notesOnly) {
                rows = n;
                columns = 1;
            } else {
                rows = t_.displayLeadLength > 0 ? t_.displayLeadLength : n;
                columns = ceilDiv(n, rows);
            }
        } else if (s_.AutoColumns) {
            rows = s_.ColumnRows;
            columns = ceilDiv(n, std::max(rows, 1));
        } else if (s_.AutoRows) {
            columns = s_.ColumnCount;
            rows = ceilDiv(n, std::max(columns, 1));
        } else {
            rows = s_.ColumnRows;
            columns = s_.ColumnCount;
        }
        l_.rowsPerColumn = std::max(rows, 1);
        l_.columns = std::max(columns, 1);
        if (!s_.AutoLength) {
            l_.rowsPerPage = s_.DisplayRows;
        } else if (l_.notesOnly) {
            // A listing of every note in one column would shrink to nothing on a long touch;
            // it is sized for the rows the options show instead and scrolls.
            l_.rowsPerPage = std::min(l_.rowsPerColumn, std::max(s_.DisplayRows, 1));
        } else {
            l_.rowsPerPage = l_.rowsPerColumn;
        }
        l_.rowsPerPage = std::max(l_.rowsPerPage, 1);
        l_.verticalMaximum = l_.rowsPerColumn - 1;
        l_.horizontalMaximum = l_.columns - 1;
        l_.noteLines = static_cast<int>(listing_.size());
    }

    bool linesWithoutNumbers() const { return l_.lineBells && !s_.ShowBellNumbers; }

    void sizeCells() {
        if (linesWithoutNumbers()) {
            l_.dy = s_.BlueLineHeight * 2.0;
            l_.dx = s_.BlueLineWidth * 4.0;
        } else {
            l_.dy = (height_ - l_.y0) / (l_.rowsPerPage + 2);
            l_.dx = l_.dy / kScreenCellRatio;
        }
    }

    void chooseFont() {
        if (screen()) {
            const FontFit fit = fitScreenFont(measure_, l_.dy);
            l_.font = {fit.family, fit.points};
            return;
        }
        // A page fits every column across and a whole column down.
        if (!linesWithoutNumbers()) {
            std::size_t noteChars = 0;
            if (notesTakeRoom(t_, m_, s_)) noteChars = longestNote(t_, m_, s_).size();
            const double across =
                (stage_ + 3 + 5 * (s_.ShowRowNumbers ? 1 : 0) + static_cast<double>(noteChars)) *
                l_.columns;
            l_.dx = 1.05 * width_ / (across + 2);
            l_.dy = std::min(height_ / (l_.rowsPerColumn + 2), 3 * l_.dx);
        }
        const double smallest = surface_.target == DrawTarget::Printer ? 4 : 1;
        const FontFit fit = fitPageFont(measure_, s_.PrinterFont, l_.dx, l_.dy, smallest);
        l_.font = {fit.family, fit.points};
    }

    double textWidth(std::string_view text) const {
        return measure_.width(l_.font.family, text) * l_.font.points;
    }

    void measureColumns() {
        l_.rowNumberWidth = s_.ShowRowNumbers ? 5 * l_.dx : 0;
        l_.noteWidth = notesTakeRoom(t_, m_, s_) ? textWidth(longestNote(t_, m_, s_)) : 0;
        l_.columnPitch = l_.dx * (stage_ + 2) + l_.rowNumberWidth + l_.noteWidth;
        l_.halfDigitWidth = textWidth("0") / 2;
        l_.halfDigitHeight = measure_.lineHeight(l_.font.family) * l_.font.points / 2;
        l_.lineOffset = s_.ShowBellNumbers ? l_.halfDigitHeight : 0;
        // Room on the left of the first column for the place bell's starting places.
        if (placeStarts()) l_.x0 += l_.dx;
    }

    bool placeStarts() const {
        return s_.ShowPlaceBellStarts && l_.lineBells && l_.placeBell > 0 &&
               t_.displayLeadLength > 0;
    }

    // The view: a page starts at the first row; the window keeps its scroll position, brought
    // within the present columns, and Find puts the found row's column first with the row on
    // top.
    void placeView() {
        const int rows = l_.rowsPerColumn;
        BlueLineView view = screen() ? surface_.view : BlueLineView{};
        if (screen() && surface_.foundRow >= 0) {
            const int found = std::min(surface_.foundRow, length());
            l_.foundRow = found;
            if (l_.notesOnly) {
                const auto it = std::lower_bound(listing_.begin(), listing_.end(), found);
                if (it != listing_.end() && *it == found) {
                    const int line = static_cast<int>(it - listing_.begin());
                    view.column = line / rows;
                    view.noteScroll = line % rows;
                }
            } else {
                // The last row of the touch ends the last column when the columns are full.
                view.column = std::min(found / rows, l_.columns - 1);
                view.rowOffset = found - view.column * rows;
            }
        }
        view.column = std::clamp(view.column, 0, l_.columns - 1);
        view.rowOffset = std::clamp(view.rowOffset, 0, rows);
        view.noteScroll = std::clamp(view.noteScroll, 0, std::max(rows - 1, 0));
        l_.view = view;
        if (l_.notesOnly) {
            const int line = view.column * rows + view.noteScroll;
            l_.firstRow = line < static_cast<int>(listing_.size())
                              ? listing_[static_cast<std::size_t>(line)]
                              : 0;
        } else {
            l_.firstRow = std::min(view.column * rows + view.rowOffset, length());
        }
    }

    double columnLeft(int column) const {
        return l_.x0 + (column - l_.view.column) * l_.columnPitch;
    }

    // --- rows, highlight boxes and notes ---------------------------------------------------

    void layOutRows() {
        const int rows = l_.rowsPerColumn;
        const int v = l_.view.rowOffset;
        const double rowWidth = l_.dx * stage_ + l_.rowNumberWidth;
        const std::array<NoteKind, 4> kinds = rowNoteKinds(t_, m_, s_);
        std::vector<const std::string*> own;
        std::vector<const std::string*> waiting;
        for (int c = l_.view.column; c < l_.columns; ++c) {
            const double x = columnLeft(c);
            if (x >= width_) break;
            const int top = c * rows + v;
            if (top > length()) break;
            std::array<int, 4> next{};
            for (std::size_t k = 0; k < kinds.size(); ++k)
                if (kinds[k].shown) next[k] = firstNoteFrom(*kinds[k].list, top);
            // Notes that found no room on their own row wait for the next row without notes
            // of its own; each column starts afresh with its first row.
            waiting.clear();
            std::size_t waitingHead = 0;
            for (int offset = v; offset <= rows; ++offset) {
                const int r = c * rows + offset;
                if (r > length()) break;
                const double y = l_.y0 + (offset - v) * l_.dy;
                if (y >= height_) break;
                if (s_.ShowBellNumbers) {
                    if (r == l_.foundRow)
                        l_.boxes.push_back(
                            {BlueLineBox::Kind::Found, x, y, rowWidth, l_.dy, kFoundRowColour, r});
                    if (s_.ShowFalseRows && marked(t_.falseMark, r))
                        l_.boxes.push_back({BlueLineBox::Kind::False, x, y, rowWidth, l_.dy,
                                            s_.FalseRowColour, r});
                    if (s_.ShowCRUs && marked(t_.cruMark, r))
                        l_.boxes.push_back(
                            {BlueLineBox::Kind::RollUp, x, y, rowWidth, l_.dy, s_.CRUColour, r});
                    if (s_.ShowRowNumbers)
                        l_.texts.push_back({BlueLineText::Kind::RowNumber, x, y, fiveDigits(r), 0,
                                            false, kBlack, r});
                    l_.texts.push_back({BlueLineText::Kind::Bells, x + l_.rowNumberWidth, y,
                                        std::string(t_.row(r)), l_.dx, false, kBlack, r});
                }
                own.clear();
                for (std::size_t k = 0; k < kinds.size(); ++k) {
                    if (!kinds[k].shown) continue;
                    const NoteList& list = *kinds[k].list;
                    while (next[k] < list.count() && list[next[k]].row < r) ++next[k];
                    while (next[k] < list.count() && list[next[k]].row == r)
                        own.push_back(&list[next[k]++].text);
                }
                const std::string* note = nullptr;
                if (!own.empty()) {
                    note = own.front();
                    waiting.insert(waiting.end(), own.begin() + 1, own.end());
                } else if (waitingHead < waiting.size()) {
                    note = waiting[waitingHead++];
                }
                if (note)
                    l_.texts.push_back({BlueLineText::Kind::Note, x + rowWidth + l_.dx / 2, y,
                                        *note, 0, false, kBlack, r});
            }
        }
    }

    // --- the notes-only listing ------------------------------------------------------------

    std::string listingLine(int row) const {
        std::string line;
        if (s_.ShowRowNumbers) line = fiveDigits(row) + " ";
        for (const NoteKind& kind : listingNoteKinds(t_, m_, s_)) {
            if (!kind.shown) continue;
            for (int i = firstNoteFrom(*kind.list, row);
                 i < kind.list->count() && (*kind.list)[i].row == row; ++i)
                line += (*kind.list)[i].text + " ";
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    }

    void layOutListing() {
        const int rows = l_.rowsPerColumn;
        const int count = static_cast<int>(listing_.size());
        for (int c = l_.view.column; c < l_.columns; ++c) {
            const double x = columnLeft(c);
            if (x >= width_) break;
            for (int line = c * rows + l_.view.noteScroll; line < (c + 1) * rows && line < count;
                 ++line) {
                const double y = l_.y0 + (line - c * rows - l_.view.noteScroll) * l_.dy;
                if (y >= height_) break;
                const int row = listing_[static_cast<std::size_t>(line)];
                l_.texts.push_back({BlueLineText::Kind::NoteLine, x + l_.dx / 2, y,
                                    listingLine(row), 0, false,
                                    row == l_.foundRow ? kFoundRowColour : kBlack, row});
            }
        }
    }

    // --- blue lines, lead-end lines and place-bell starts ----------------------------------

    double placeX(double left, int place) const {
        return left + l_.rowNumberWidth + (place - 1) * l_.dx + l_.halfDigitWidth;
    }

    // Calls `visit(column, left, offset, row, y)` for every row a line leaves downwards:
    // offsets rowOffset .. R - 1 of each column on the surface, y where the lines pass it.
    template <typename Visit> void eachLineRow(Visit visit) const {
        const int rows = l_.rowsPerColumn;
        const int v = l_.view.rowOffset;
        for (int c = l_.view.column; c < l_.columns; ++c) {
            const double left = columnLeft(c);
            if (left >= width_) break;
            for (int offset = v; offset < rows; ++offset) {
                const int r = c * rows + offset;
                if (r >= length()) break;
                const double y = l_.y0 + l_.lineOffset + (offset - v) * l_.dy;
                if (y >= height_) break;
                visit(c, left, offset, r, y);
            }
        }
    }

    void layOutLines() {
        const int leadLength = t_.displayLeadLength;
        // Stedman's six ends fall two rows after each multiple of six.
        const int leadLineOffset = m_.stedman ? 2 : 0;
        const int v = l_.view.rowOffset;
        const double ruleLength = l_.dx * stage_ + l_.rowNumberWidth;
        eachLineRow([&](int c, double left, int offset, int r, double y) {
            const bool leadEnd =
                leadLength > 0 && r >= leadLineOffset && (r - leadLineOffset) % leadLength == 0;
            // A column after the first starts with the row that ended the one before; the
            // rule under it sets the repeat apart while the columns are seen from their tops.
            const bool repeatedTop = c > 0 && offset == v && v == 0;
            if (!leadEnd && !repeatedTop) return;
            const double ruleY = y + l_.halfDigitHeight;
            BlueLinePath rule{
                0, c, kBlack, l_.lineWidth, r, {{left, ruleY}, {left + ruleLength, ruleY}}};
            l_.paths.push_back(std::move(rule));
            // The place bell's starting place stands in the cell left of the column, level
            // with the lead head, clear of the row numbers and the bells.
            if (placeStarts() && r % leadLength == 0) {
                const int place = placeOfBell(t_.row(r), alphabet_[l_.placeBell - 1]);
                if (place > 0)
                    l_.texts.push_back({BlueLineText::Kind::PlaceStart, left - l_.dx,
                                        y - l_.halfDigitHeight,
                                        std::string(1, alphabet_[place - 1]), 0, true, kBlack, r});
            }
        });

        // As many points as a column can show: a long column is cut at the surface's foot.
        const double rowsOnSurface = l_.dy > 0 ? (height_ - l_.y0) / l_.dy + 2 : 2;
        const auto pointsOnSurface = static_cast<std::size_t>(
            std::clamp(rowsOnSurface, 2.0, static_cast<double>(l_.rowsPerColumn + 1)));
        const int bells = std::min(stage_, kSettingsBellCount);
        for (int k = 1; k <= bells; ++k) {
            if (!s_.LineForBell[static_cast<std::size_t>(k)]) continue;
            const char bell = alphabet_[k - 1];
            const Rgb colour = s_.BellColour[static_cast<std::size_t>(k)];
            BlueLinePath path;
            const auto finish = [&] {
                if (path.points.size() >= 2) l_.paths.push_back(std::move(path));
                path = BlueLinePath{};
            };
            int column = -1;
            // The place in the next row, found for one segment, starts the next one.
            int nextRow = -1, nextPlace = 0;
            eachLineRow([&](int c, double left, int, int r, double y) {
                if (c != column) {
                    finish();
                    column = c;
                }
                const int from = r == nextRow ? nextPlace : placeOfBell(t_.row(r), bell);
                const int to = placeOfBell(t_.row(r + 1), bell);
                nextRow = r + 1;
                nextPlace = to;
                // A bell moves at most one place from row to row; a row that breaks this
                // (none of the changes can make one) breaks the line rather than draw a
                // stroke across the row.
                if (from == 0 || to == 0 || std::abs(to - from) > 1) {
                    finish();
                    return;
                }
                if (path.points.empty()) {
                    path = BlueLinePath{k, c, colour, l_.lineWidth, r, {}};
                    path.points.reserve(pointsOnSurface);
                    path.points.push_back({placeX(left, from), y});
                }
                path.points.push_back({placeX(left, to), y + l_.dy});
            });
            finish();
        }
    }

    const TouchRecord& t_;
    const CompositionModel& m_;
    const Settings& s_;
    const BlueLineSurface& surface_;
    const TextMeasure& measure_;
    const int stage_;
    const std::string_view alphabet_;
    double width_ = 0;
    double height_ = 0;
    std::vector<int> listing_;
    BlueLineLayout l_;
};

} // namespace

BlueLineLayout layoutBlueLine(const TouchRecord& touch, const CompositionModel& model,
                              const Settings& settings, const BlueLineSurface& surface,
                              const TextMeasure& measure) {
    return Builder(touch, model, settings, surface, measure).build();
}

} // namespace tollmarch
