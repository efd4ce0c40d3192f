// The printed text pages: the composition from the editor or the analysis report, under a
// title and a rule, followed by a second rule and a footer naming the composition's file and
// the date of printing. Laid out here as plain drawing items on pages of a given size, in
// twips, so that the printer, the print preview and a PDF file show the same pages.
//
// A text longer than a page goes on over further pages: each continuation page starts at
// the top margin, and the footer (the second rule and its two lines) stays together on the
// last page, moving to a page of its own when it does not fit under the text.
#pragma once

#include "core/Settings.h"
#include "output/BlueLineLayout.h"

#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

inline constexpr std::string_view kCompositionPrintTitle = "Tollmarch Composition Print";
inline constexpr std::string_view kAnalysisPrintTitle = "Tollmarch Composition Analysis";
/// The face of the title and the footer; the composition is printed in a typewriter face so
/// that calling set under column headings keeps its columns.
inline constexpr std::string_view kPrintTitleFamily = "Arial";
inline constexpr std::string_view kCompositionPrintFamily = "Courier New";
inline constexpr double kPrintTitlePoints = 12;
inline constexpr double kPrintBodyPoints = 10;
/// An analysis line too wide for the page at the body size is printed at this size.
inline constexpr double kPrintNarrowPoints = 7;
/// The gap below each rule, twips.
inline constexpr double kPrintRuleGap = 10;

/// The title of the text page for `what` (the composition or the analysis).
std::string_view printTitle(PrintWhat what);
/// "Composition File: " and the composition's path (nothing after it for an unsaved one).
std::string compositionFileLine(std::string_view path);
/// "Printed by Tollmarch Version 4.2.1 on " and `date`. Each part of the version is written
/// as its last decimal digit.
std::string printedByLine(std::string_view date);

/// The lines of a text as they are printed: split at every line end (CR LF, LF or a lone CR).
/// An empty text has no line; a text that ends in a line end has a last, empty line. Tabs
/// are expanded to the next multiple of eight columns.
std::vector<std::string> printLines(std::string_view text);

struct PrintFont {
    std::string family;
    double points = 0;
    bool bold = false;
    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

/// A line of text; (x, y) is its top-left corner on the printable area, in twips.
struct PrintText {
    double x = 0;
    double y = 0;
    std::string text;
    PrintFont font;
};

/// A horizontal rule from x1 to x2 at height y.
struct PrintRule {
    double x1 = 0;
    double x2 = 0;
    double y = 0;
};

struct PrintPage {
    std::vector<PrintText> texts;
    std::vector<PrintRule> rules;
};

/// What a text page is made of, and the page it goes on.
struct TextPageRequest {
    /// PrintComposition or PrintAnalysis.
    PrintWhat what = PrintWhat::PrintComposition;
    std::string_view text;
    std::string_view compositionPath;
    std::string_view date;
    /// The face of the analysis body.
    std::string_view printerFont = "Arial";
    /// The printable area, twips.
    double pageWidth = 0;
    double pageHeight = 0;
    /// The margins from its top-left corner, twips.
    double leftMargin = 0;
    double topMargin = 0;
};

/// Lays out the text page over as many pages as it needs (at least one). `measure` answers
/// for the fonts the pages are printed in.
std::vector<PrintPage> layoutTextPages(const TextPageRequest& request, const TextMeasure& measure);

} // namespace tollmarch
