// The user's options: how the blue line is drawn, what the analysis reports, how a touch is
// rung and what is printed. One record holds them all; the Options window edits it and every
// reader takes the field it needs at the moment it needs it, keeping no copy. The options are
// not saved between runs: every run starts from the defaults below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tollmarch {

/// A 24-bit colour.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

/// What the Print command prints.
enum class PrintWhat {
    PrintOutput,      ///< the drawn blue-line output
    PrintComposition, ///< the composition text from the editor
    PrintAnalysis,    ///< the composition analysis report
};

/// An inclusive range of values an option may take in its up-down or slider.
struct IntRange {
    int min;
    int max;

    constexpr bool contains(int value) const { return value >= min && value <= max; }
    constexpr int clamp(int value) const { return value < min ? min : (value > max ? max : value); }
    friend constexpr bool operator==(const IntRange&, const IntRange&) = default;
};

/// Columns of rows across the output. After each ring the lower bound is raised to 2 for a
/// touch of 32768 rows or more, which cannot fit one column.
inline constexpr IntRange kColumnCountRange{1, 15};
/// Rows drawn in each column.
inline constexpr IntRange kColumnRowsRange{2, 224};
/// Rows the output shows; this is the widest range, and after each ring the window narrows
/// the upper bound to what the touch can fill.
inline constexpr IntRange kDisplayRowsRange{1, 5040};
/// Spacing of the blue line across (between places) and down (between rows).
inline constexpr IntRange kBlueLineWidthRange{5, 100};
inline constexpr IntRange kBlueLineHeightRange{5, 100};
/// Pen width of the blue line.
inline constexpr IntRange kBlueLineThicknessRange{1, 10};
/// Extra round blocks: a touch of several round blocks (a length of several extents on few
/// bells) passes through its finish row more than once before ringing stops.
inline constexpr IntRange kExtraRoundBlocksRange{0, 336};
/// The two ranges of the maximum-length control: the short one covers a peal on most stages,
/// the long one the full extent of eight bells.
inline constexpr IntRange kMaxLengthShortRange{1, 6000};
inline constexpr IntRange kMaxLengthLongRange{1, 40320};
/// Printer margins, counted in units of kMarginUnitTwips.
inline constexpr IntRange kMarginRange{0, 100};
inline constexpr int kMarginUnitTwips = 50;

/// Number of bells whose line and colour can be chosen.
inline constexpr int kSettingsBellCount = 30;
/// Number of user-row patterns the analysis can count.
inline constexpr int kUserRowCount = 8;

/// Per-bell arrays are indexed by bell number 1..30; element 0 is unused and left at its
/// default.
template <typename T> using PerBell = std::array<T, kSettingsBellCount + 1>;

namespace detail {
// The treble (bell 1) is drawn in red by default, every other bell in blue.
constexpr PerBell<Rgb> defaultBellColours() {
    PerBell<Rgb> colours{};
    colours[1] = Rgb{255, 0, 0};
    for (int bell = 2; bell <= kSettingsBellCount; ++bell)
        colours[static_cast<std::size_t>(bell)] = Rgb{0, 0, 255};
    return colours;
}
} // namespace detail

struct Settings {
    // --- Blue line: which bells have a line drawn through them, and in what colour ---------
    PerBell<bool> LineForBell{};
    PerBell<Rgb> BellColour = detail::defaultBellColours();

    // --- Output layout ------------------------------------------------------------------------
    // With an Auto box ticked the output window works the value out from the touch itself.
    bool AutoColumns = true;
    int ColumnCount = 1;
    bool AutoRows = true;
    int ColumnRows = 2;
    bool AutoLength = true;
    int DisplayRows = 1;
    int BlueLineWidth = 20;
    int BlueLineHeight = 20;
    int BlueLineThickness = 1;
    bool ShowRowNumbers = false;
    bool ShowFalseRows = true;
    Rgb FalseRowColour{255, 128, 128};
    bool ShowBellNumbers = true;
    bool ShowPartEnds = true;
    bool ShowCallInfo = true;
    bool ShowSplices = true;
    bool ShowInsertions = true;
    /// Combination roll-ups: rows with the back bells in rounds behind a pair of 4, 5, 6.
    bool ShowCRUs = true;
    /// The colour itself is (0, 255, 17); the Options window's swatch nevertheless starts out
    /// painted (0, 255, 0) until the user picks a colour.
    Rgb CRUColour{0, 255, 17};
    bool ShowMethodName = false;
    bool ShowPlaceBellStarts = false;

    // --- Analysis: which sections of the report are written -----------------------------------
    bool AnalyseSplicing = true;
    bool AnalyseMusic = true;
    bool AnalyseUserRows = true;
    bool AnalyseSplitTenors = true;
    bool AnalyseAllTheWork = true;
    bool AnalyseCRUs = true;
    bool AnalyseFalseRows = true;
    /// Eight user-row lines (0..7): rows beginning with UserRowStart, rows ending with
    /// UserRowEnd, or with UserRowWrap an end followed by a start across two rows.
    std::array<std::string, kUserRowCount> UserRowStart{};
    std::array<std::string, kUserRowCount> UserRowEnd{};
    std::array<bool, kUserRowCount> UserRowWrap{};

    // --- Ringing ----------------------------------------------------------------------------
    int ExtraRoundBlocks = 0;
    bool RepeatComposition = true;
    /// Length at which ringing stops; its range is chosen by LongLengthRange.
    int MaxLength = 6000;
    bool LongLengthRange = false;
    /// After a short pause in typing, the composition is proved in the background and the
    /// result (or the first error) shown in the status bar.
    bool ProveAsYouType = true;

    // --- Printing ---------------------------------------------------------------------------
    bool Portrait = true;
    int TopMargin = 0;  ///< in units of kMarginUnitTwips
    int LeftMargin = 0; ///< in units of kMarginUnitTwips
    bool ColourPrinting = false;
    tollmarch::PrintWhat PrintWhat = tollmarch::PrintWhat::PrintOutput;
    std::string PrinterFont = "Arial";
    /// Follows Portrait on every change of orientation; the print preview and the paper icon
    /// of the printer options are shaped from this copy.
    bool PortraitLayout = true;

    /// A record with every option at its default.
    static Settings defaults() { return Settings{}; }

    friend bool operator==(const Settings&, const Settings&) = default;

    /// The range MaxLength may take with the given choice of range.
    static constexpr IntRange maxLengthRange(bool longRange) {
        return longRange ? kMaxLengthLongRange : kMaxLengthShortRange;
    }
    /// The range MaxLength may take now.
    constexpr IntRange maxLengthRange() const { return maxLengthRange(LongLengthRange); }
    /// A maximum length brought into the current range.
    constexpr int clampMaxLength(int value) const { return maxLengthRange().clamp(value); }

    static constexpr int clampColumnCount(int value) { return kColumnCountRange.clamp(value); }
    static constexpr int clampColumnRows(int value) { return kColumnRowsRange.clamp(value); }
    static constexpr int clampDisplayRows(int value) { return kDisplayRowsRange.clamp(value); }
    static constexpr int clampBlueLineWidth(int value) { return kBlueLineWidthRange.clamp(value); }
    static constexpr int clampBlueLineHeight(int value) {
        return kBlueLineHeightRange.clamp(value);
    }
    static constexpr int clampBlueLineThickness(int value) {
        return kBlueLineThicknessRange.clamp(value);
    }
    static constexpr int clampExtraRoundBlocks(int value) {
        return kExtraRoundBlocksRange.clamp(value);
    }
    static constexpr int clampMargin(int value) { return kMarginRange.clamp(value); }
};

} // namespace tollmarch
