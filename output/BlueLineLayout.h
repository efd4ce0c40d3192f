// The blue-line output as plain drawing items: where every row, row number, note, highlight
// box, blue line and lead-end line goes, in twips of the drawing surface. The same layout
// serves the output window, the print preview and the printed page; a thin painter in the
// desktop program turns the items into pixels.
//
// The page is a run of columns. Column c shows rows c·R .. c·R + R, so each column repeats
// the last row of the column before it; with the automatic layout R is the lead length and
// every column is one lead, headed by the lead head that ended the lead before. Only what
// falls on the surface is laid out: a redraw costs the rows on screen, not the touch length.
#pragma once

#include "core/Settings.h"
#include "language/CompositionModel.h"
#include "ringing/TouchRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

/// Where the blue line is drawn.
enum class DrawTarget : short {
    Screen = 0,  ///< the output window
    Preview = 1, ///< the page of the print preview
    Printer = 2, ///< the printed page
};

/// A found row is boxed in this colour (an azure blue).
inline constexpr Rgb kFoundRowColour{0, 128, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr double kTwipsPerPoint = 20.0;
/// One pixel of a standard 96-dot-per-inch screen: the unit of the pen width option.
inline constexpr double kTwipsPerPixel = 15.0;
/// The font of the output window. Below 5 points it gives way to a font drawn for tiny sizes.
inline constexpr std::string_view kScreenFontFamily = "Arial";
inline constexpr std::string_view kSmallFontFamily = "Small Fonts";

/// The output window's caption for a rung touch: " 5040 Cambridge Surprise Major [True Touch]".
/// The class appears only when the composition named one.
std::string outputCaption(const TouchRecord& touch, const CompositionModel& model);

/// How large text comes out in a font. Text grows in proportion to its point size, so the
/// answers are for a font of one point, in twips; the layout scales them.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    /// The height of a line of text in `family` (what a row of bells needs).
    virtual double lineHeight(std::string_view family) const = 0;
    /// The advance width of `text` in `family`.
    virtual double width(std::string_view family, std::string_view text) const = 0;
};

/// A measure that needs no fonts, for the tests, the benchmark and anything without a
/// screen: every line is 1.15 points high and every character 0.55 points wide, close to
/// the digits of a plain sans-serif face.
class NominalTextMeasure final : public TextMeasure {
public:
    static constexpr double kLineHeight = 1.15 * kTwipsPerPoint;
    static constexpr double kCharacterWidth = 0.55 * kTwipsPerPoint;
    double lineHeight(std::string_view) const override { return kLineHeight; }
    double width(std::string_view, std::string_view text) const override {
        return kCharacterWidth * static_cast<double>(text.size());
    }
};

/// Which part of the output the window shows: the first column (`column`), the row offset
/// inside every column (`rowOffset`, the vertical scroll position) and, when only notes are
/// listed, the first note line (`noteScroll`).
struct BlueLineView {
    int column = 0;
    int rowOffset = 0;
    int noteScroll = 0;
    friend bool operator==(const BlueLineView&, const BlueLineView&) = default;
};

/// The surface to lay out on.
struct BlueLineSurface {
    DrawTarget target = DrawTarget::Screen;
    /// The window's picture, or the printer's page, in twips. The margins of a page are the
    /// options TopMargin and LeftMargin.
    double width = 0;
    double height = 0;
    /// Screen only: a page always starts at the first row and column.
    BlueLineView view;
    /// Screen only: when 0 or more, Find asked for this row. The view is moved so that the
    /// row's column comes first with the row at its top, and the row is highlighted.
    int foundRow = -1;
};

struct BlueLineFont {
    std::string family;
    double points = 0;
    friend bool operator==(const BlueLineFont&, const BlueLineFont&) = default;
};

struct BlueLineText {
    enum class Kind : unsigned char {
        Caption,    ///< the touch's caption above the columns
        RowNumber,  ///< the five-digit row number before a row
        Bells,      ///< a row: character i stands in its own cell at x + i·pitch
        Note,       ///< a call, part end, method or insertion beside a row
        NoteLine,   ///< one line of the notes-only listing
        PlaceStart, ///< the bold starting place of the place bell at a lead head
    };
    Kind kind = Kind::Bells;
    double x = 0; ///< left edge, twips
    double y = 0; ///< top edge, twips
    std::string text;
    double pitch = 0; ///< > 0: the characters are set this far apart, one per cell
    bool bold = false;
    Rgb colour = kBlack;
    int row = -1; ///< the row the text belongs to (-1: none)
};

/// A filled box laid over what is beneath it as a mask: each pixel becomes the box colour
/// ANDed with the pixel under it, so black bells stay black and two boxes mix.
struct BlueLineBox {
    enum class Kind : unsigned char { Found, False, RollUp };
    Kind kind = Kind::False;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    Rgb colour;
    int row = -1;
};

struct BlueLinePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const BlueLinePoint&, const BlueLinePoint&) = default;
};

/// A line through points: the path of one bell down one column, or a black lead-end line.
struct BlueLinePath {
    int bell = 0; ///< the bell traced, 0 for a lead-end line
    int column = -1;
    Rgb colour = kBlack;
    double width = kTwipsPerPixel; ///< pen width, twips
    /// The row of the first point; point i stands at row firstRow + i.
    int firstRow = 0;
    std::vector<BlueLinePoint> points;
};

struct BlueLineLayout {
    /// Nothing to draw: no touch has been rung.
    bool empty = true;
    std::string caption;

    /// No bell numbers and no traced bell: the window lists only the notes.
    bool notesOnly = false;
    /// At least one bell of the stage has a line through it.
    bool lineBells = false;
    /// The highest traced bell from the back down to the 2nd; 0 when none.
    int placeBell = 0;

    /// R: rows per column (notes-only: note lines per column), and the number of columns.
    int rowsPerColumn = 0;
    int columns = 0;
    /// D: the rows the surface is sized for.
    int rowsPerPage = 0;

    double x0 = 0; ///< where the first column starts
    double y0 = 0; ///< where the first row starts (below the caption when it is shown)
    double dx = 0; ///< bell pitch across
    double dy = 0; ///< row pitch down
    double rowNumberWidth = 0;
    double noteWidth = 0;
    double columnPitch = 0;
    double halfDigitWidth = 0;
    double halfDigitHeight = 0;
    /// How far below a row's top its line passes (half a digit when bells are shown).
    double lineOffset = 0;
    BlueLineFont font;
    double lineWidth = kTwipsPerPixel;

    /// The view as drawn (after Find moved it and out-of-range positions were brought in).
    BlueLineView view;
    /// The first row drawn (notes-only: the row of the first note line drawn, or 0).
    int firstRow = 0;
    int foundRow = -1;
    /// Note lines of the notes-only listing.
    int noteLines = 0;

    /// The scroll bars of the window: the largest value of each.
    int verticalMaximum = 0;
    int horizontalMaximum = 0;

    std::vector<BlueLineBox> boxes;
    std::vector<BlueLineText> texts;
    std::vector<BlueLinePath> paths;
};

/// Lays out the touch on the surface with the options in `settings`. `measure` answers for
/// the fonts the painter will use.
BlueLineLayout layoutBlueLine(const TouchRecord& touch, const CompositionModel& model,
                              const Settings& settings, const BlueLineSurface& surface,
                              const TextMeasure& measure);

/// The place (1-based) of the bell written `bell` in `row`; 0 when it is not there.
int placeOfBell(std::string_view row, char bell);

} // namespace tollmarch
