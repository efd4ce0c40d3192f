// The help pages as data: finding a page in the four help texts, laying out its markup as
// plain drawing items for a surface of a given width, the example composition that "Try
// Example Composition" copies into the editor, and the Back/Forward history. The help window
// of the desktop program only paints the items, hit-tests the links and keeps the scroll bar.
//
// The markup. Running text is broken by codes between two "$":
//   $B$ $I$ $U$      toggle bold, italic, underline
//   $C$ $CC$ ...     one line break per C (down one line of the current font), x := indent
//   $Fnn$            font size nn points
//   $N$              centre the text up to the next "$"
//   $S$ $T$          toggle the example style (fixed-pitch, red, 24 twips lower); $T$ also
//                    begins and ends an example composition
//   $Hnn$            horizontal rule over nn per cent of the width ("00" is 100), centred
//   $Xnnnn$          x := nnnn twips
//   $Mnnnn$          indent := nnnn twips, x := indent
//   $Gname$          the picture help/name, top-left at (x, y - 40); x moves past it
//   $Ltext$??nnn?    link to page nnn (the two characters before and the one after the three
//                    digits are not read; the help files write $Ltext$->nnn$)
//   $E$              end of the page
// A page is "$P" + its number + "$" ... "$E$". Page n is in help file 0 when n <= 49, file 1
// up to 99, file 2 up to 159, file 3 above. Coordinates are twips of the page, from its top
// left corner before scrolling.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

/// The four help texts, each file's lines joined without separators (Windows-1252 bytes).
using HelpTexts = std::array<std::string, 4>;

/// The help file (0 to 3) that holds page `page`.
int helpFileOfPage(int page);

/// Where a page's markup lies in its help text.
struct HelpPageText {
    int file = 0;
    std::size_t contentStart = 0; ///< just after the closing "$" of the page marker
    std::string_view content;     ///< from contentStart up to (not including) "$E$"; a view
                                  ///< into the help text, valid while the text lives
};

/// Finds page `page` by searching its file for the first "$P" followed by exactly that
/// number and a "$". A page that lost its "$E$" ends where the next page's marker begins
/// (or with the file), so that it never shows the pages after it. nullopt when no marker
/// names the page.
std::optional<HelpPageText> findHelpPage(const HelpTexts& texts, int page);

/// The page shown for a page number that no marker names (a link into a damaged or older
/// help file): says so and leads back to the contents.
std::string missingHelpPageMarkup(int page);

/// The two typefaces of the help pages.
enum class HelpFont : std::uint8_t {
    Text,    ///< the proportional face of running text
    Example, ///< the fixed-pitch face of example compositions and notation
};

/// Font settings that codes change as a page is read. `HelpViewer` carries them from one page
/// to the next (the help files switch every style off again before a page ends, so their
/// pages look the same whichever page came before).
struct HelpFontState {
    HelpFont font = HelpFont::Text;
    int size = 10; ///< points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const HelpFontState&) const = default;
};

inline constexpr std::uint32_t kHelpBlack = 0x000000; ///< colours as 0xRRGGBB
inline constexpr std::uint32_t kHelpRed = 0xFF0000;
inline constexpr std::uint32_t kHelpBlue = 0x0000FF;

/// Measures text and pictures for the surface the page is drawn on. The desktop program
/// implements it with the fonts of the help window; tests with a fixed-width fake.
class TextMeasurer {
public:
    struct Size {
        int width = 0; ///< twips
        int height = 0;
    };
    virtual ~TextMeasurer() = default;
    /// Width in twips of `text` (UTF-8) in the given font.
    virtual int textWidth(std::string_view text, const HelpFontState& font) const = 0;
    /// Height in twips of one line of the given font.
    virtual int textHeight(const HelpFontState& font) const = 0;
    /// Size in twips of the picture file `fileName` of the help folder; nullopt when there
    /// is no such picture (it is then left out silently).
    virtual std::optional<Size> pictureSize(std::string_view fileName) const = 0;
};

struct HelpRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    /// Strictly inside: a point on the edge is outside.
    bool containsStrictly(int x, int y) const {
        return x > left && x < right && y > top && y < bottom;
    }
    bool operator==(const HelpRect&) const = default;
};

/// A piece of text drawn with its top-left corner at (x, y). A word carries the blank drawn
/// after it, so that underlining runs on through it.
struct HelpTextRun {
    std::string text; ///< UTF-8
    int x = 0;
    int y = 0;
    HelpFontState font;
    std::uint32_t colour = kHelpBlack;
};

/// A horizontal rule one pixel line wide.
struct HelpRule {
    int left = 0;
    int right = 0;
    int y = 0;
};

struct HelpPicture {
    std::string fileName; ///< inside the help folder
    HelpRect rect;
};

struct HelpLink {
    int targetPage = 0;
    HelpRect rect; ///< the link text's box; the pointer changes while strictly inside it
};

/// An example composition as drawn: its text (what "Try Example Composition" would copy)
/// and the box around its drawn lines.
struct HelpExample {
    std::string composition; ///< UTF-8, lines separated by CR LF
    HelpRect rect;
};

struct HelpLayout {
    std::vector<HelpTextRun> runs; ///< in drawing order
    std::vector<HelpRule> rules;
    std::vector<HelpPicture> pictures;
    std::vector<HelpLink> links;
    std::vector<HelpExample> examples;
    int endY = 0;          ///< y of the line the page ended on
    int bottom = 0;        ///< the lowest point drawn (text, rule or picture): the scrolling height
    HelpFontState endFont; ///< the font settings in force at the page's end
};

/// Lays out a page's markup for a surface `boxWidth` twips wide. The page begins at x = 100,
/// y = 0 with indent 100 in `startFont`, black. Words are wrapped when they would end
/// within 255 twips of the right edge (the next line is 250 twips lower); a word wider than
/// a whole line stays on the line where it starts when that line is still empty.
HelpLayout layoutHelpPage(std::string_view content, int boxWidth, const TextMeasurer& measurer,
                          const HelpFontState& startFont = {});

/// The link target under the pointer, when it is strictly inside a link's box.
std::optional<int> linkAt(const HelpLayout& layout, int x, int y);

/// The first example composition of a page (the text between its first two "$T$", every
/// "$C$" a line break CR LF), as "Try Example Composition" copies it; nullopt when the page
/// has none. Any other code inside an example is left out.
std::optional<std::string> exampleComposition(std::string_view content);

/// Every example composition of a page, in order.
std::vector<std::string> exampleCompositions(std::string_view content);

/// Every link target of a page, in order.
std::vector<int> linkTargets(std::string_view content);

/// The Back/Forward history of the help window: up to 30 pages after the contents page.
/// `visit` is every page shown by a link or "Contents"; `back` and `forward` give the page
/// to show, or nullopt when there is nowhere to go.
class HelpHistory {
public:
    static constexpr int kSlots = 30;

    int current() const { return current_; }

    /// Shows `page`: a page that differs from the current one is recorded, and any pages
    /// ahead of it (left by Back) are forgotten.
    void visit(int page);
    std::optional<int> back();
    std::optional<int> forward();
    bool canGoBack() const { return position_ >= 2; }
    bool canGoForward() const { return position_ < end_; }

private:
    /// Records `page` at the position, as every rendering of a new page does.
    void record(int page);

    std::array<int, kSlots + 1> slots_{}; ///< slot 0 stands for the contents page
    int position_ = 1;                    ///< the slot after the current page's
    int end_ = 1;                         ///< the slot after the last page visited
    int current_ = 0;
};

/// What one help window shows and how it got there: the page, its markup, the history and
/// the font the page starts in. The window paints `layout()` and calls the navigation on
/// link clicks and its buttons; everything here runs without a window.
///
/// Font settings carry from one page to the next (a page that leaves bold on makes the next
/// page start bold), but laying out the same page again, for a scroll or a resize, starts
/// from the same font as before, so a page never changes its look as it is scrolled.
class HelpViewer {
public:
    /// Opens at the contents page.
    explicit HelpViewer(std::shared_ptr<const HelpTexts> texts);

    int page() const { return history_.current(); }
    /// False when the page shown is the notice for a page no marker names.
    bool pageFound() const { return found_; }
    /// The markup of the page shown (its content, or the notice).
    const std::string& markup() const { return markup_; }
    const HelpFontState& startFont() const { return startFont_; }
    const HelpHistory& history() const { return history_; }

    /// A link or "Contents": shows `page` and records it when it is not the page shown.
    void showPage(int page);
    /// False (nothing changes) when there is no page behind or ahead.
    bool back();
    bool forward();

    /// Lays out the page shown for a text box `boxWidth` twips wide.
    HelpLayout layout(int boxWidth, const TextMeasurer& measurer);

    /// What "Try Example Composition" copies: the page's first example, or nullopt.
    std::optional<std::string> example() const;

private:
    /// Reads the markup of the history's current page, arrived at from `previousPage`.
    void load(int previousPage);

    std::shared_ptr<const HelpTexts> texts_;
    HelpHistory history_;
    std::string markup_;
    bool found_ = false;
    HelpFontState startFont_;
    HelpFontState endFont_; ///< where the last layout left the font
};

} // namespace tollmarch
