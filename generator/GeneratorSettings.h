// Everything the composition generator is told before a run: the method and its start, the
// calls it may make and where, the length and parts, the conditions a touch must meet, and
// the splicing. The generator window fills this record from its controls; the command line
// reads it from a settings file (docs/generator-settings.md). A run reads it once and never
// changes it.
//
// Numbers are kept as numbers. The window types text, so the rules by which a box's text
// becomes a value (what a non-numeric text means, which values are refused) are the
// functions at the end of this header; the window calls them as the user types.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

/// Where the touch starts from: the generator's own method and start, or the first changes
/// of a composition written in the generator's composition box.
enum class GeneratorSource { Options, Inherit };
/// Where in the first lead ringing starts.
enum class StartKind { Standard, Snap, PlaceNotation };
/// How calls are placed: by where the observation bell is, or by lead number (whole leads,
/// or half leads as well).
enum class CallingStrategy { Position, LeadNumber, HalfLeadNumber };
/// How a multi-part touch's part end is recognised.
enum class PartEndRule { FixBells, Partial };
enum class StopCondition { Solutions, Failures };
enum class LengthParity { All, Even, Odd };
/// How the calling of a found touch is written: under column headings where the method
/// allows it, or every lead end that carries a call with its lead head.
enum class OutputFormat { ColumnHeadings, AllPartEnds };
/// The one measure by which found touches are accepted.
enum class Criterion {
    MinimumCRUs,
    IncreasingCRUs,
    IncreasingUserRows,
    IncreasingCRUsAndUserRows,
    MinimumUserRows,
    MinimiseSplitTenors,
    BestMethodBalance,
};

/// A "rows ending with" or "rows beginning with" text with its Count and Exclude ticks.
struct UserRowText {
    std::string text;
    bool count = false;
    bool exclude = false;
    bool operator==(const UserRowText&) const = default;
};

/// Up to two windows of row numbers inside which singles may be called.
struct SingleWindow {
    int from = 0;
    int to = 0;
    bool operator==(const SingleWindow&) const = default;
};

inline constexpr int kMaxSplicedMethods = 10;
inline constexpr int kSpliceBlocks = 6;
inline constexpr int kLeadNumberBoxes = 22;
inline constexpr int kRowsEndingTexts = 8;
inline constexpr int kRowsBeginningTexts = 2;
/// The most touches a run lists; "Number of Solutions" is reduced to it.
inline constexpr int kMaxSolutions = 1000;

struct GeneratorSettings {
    // --- Method ----------------------------------------------------------------------------
    GeneratorSource source = GeneratorSource::Options;
    /// The composition whose opening is inherited (CR LF line ends).
    std::string inheritedText;
    /// Changes of that composition to ring before the search; 0 rings to its first part-end
    /// row, or nothing when it has none. 0..6000.
    int changesToInherit = 0;
    /// Lead ends rung before the search: "p" plain, "b" bob, "s" single; up to 40.
    std::string openingCalls;
    /// Stedman starts 1..6 in the order of the window's buttons: 4th, 2nd and 6th row of a
    /// quick six, 1st, 3rd and 5th row of a slow six.
    int stedmanStart = 1;
    std::string startingChange = "12345678";
    StartKind start = StartKind::Standard;
    /// "Start from Place Notation": changes into the first lead, 1..20.
    int placeNotationStart = 1;
    int stage = 6; ///< 6, 7 or 8
    /// Lower-case name of a built-in method of the stage ("cambridge", "double oxford").
    std::string method = "berwick";
    /// Leads per course, 1..22; 0 takes the method's own.
    int leadsPerCourse = 0;
    std::string finishingChange = "12345678";

    // --- Calls -----------------------------------------------------------------------------
    CallingStrategy calling = CallingStrategy::Position;
    /// Ticked calling positions, as letters of "BIFVMWH" (for singles "I" is Thirds).
    std::string bobPositions;
    std::string singlePositions;
    /// Ticked lead-number boxes 1..22 (element 0 is box 1).
    std::array<bool, kLeadNumberBoxes> bobLeads{};
    std::array<bool, kLeadNumberBoxes> singleLeads{};
    int leadEndTypes = 3; ///< 3: plain, bob and single; 2: two of them, as the bias says
    /// The bias entry, 1-based: with three types 1..7 ("Plain, Bob, Single" .. "Random"),
    /// with two 1..6 ("Plain, Bob" .. "Single, Plain").
    int bias = 1;
    std::optional<int> bobsLimit;      ///< per part; none when not ticked; 0..999
    std::optional<int> singlesLimit;   ///< per part; 0..999
    std::optional<int> splitLeadLimit; ///< 8 bells: lead ends with the tenors apart; 0..9999
    bool singleTargeting = false;
    std::array<SingleWindow, 2> singleWindows{};

    // --- Length ----------------------------------------------------------------------------
    int minLength = 1;   ///< one part
    int maxLength = 720; ///< one part
    int parts = 1;       ///< 1..8
    /// Total length of a 2..8 part touch; 0 takes the first entry of the totals list.
    int totalLength = 0;
    /// Changes per lead of an inherited multi-part touch (2, 4, .. 40).
    int changesPerLead = 2;
    PartEndRule partEndRule = PartEndRule::FixBells;
    std::array<bool, 8> fixedBells{}; ///< element 0 is bell 1
    std::array<std::string, 3> partEndsStarting;
    std::array<std::string, 3> partEndsEnding;

    // --- Conditions ------------------------------------------------------------------------
    StopCondition stopCondition = StopCondition::Solutions;
    int solutionsWanted = kMaxSolutions;
    std::int64_t failureLimit = 100000; ///< 1 .. 9,999,999
    std::array<UserRowText, kRowsEndingTexts> rowsEnding{};
    std::array<UserRowText, kRowsBeginningTexts> rowsBeginning{};
    OutputFormat output = OutputFormat::ColumnHeadings;
    bool fullSpliceNames = false;
    bool increasingLengths = false;
    LengthParity lengths = LengthParity::All;
    bool snapFinish = true;
    bool allowRotations = true;
    Criterion criterion = Criterion::MinimumCRUs;
    int criterionLimit = 0;  ///< 0..999
    int criterionSpread = 0; ///< 0..999
    bool requireQueens = false;
    bool requireTittums = false;
    bool requireWhittingtons = false;
    bool requireBackRounds = false;
    bool noCrossedTenors = false; ///< no 65s (76s, 87s) at backstroke
    bool optimised = false;
    /// The "Search Pattern" slider, from Coarse (1) to Fine (10): a lead end is abandoned
    /// once rows rung after it have clashed 10 x position - 4 times.
    int optimiserPosition = 5;
    std::optional<int> optimiserStop; ///< "Turn Off After" n solutions; 0..500

    // --- Splicing --------------------------------------------------------------------------
    bool splicing = false;
    /// Lower-case method names, up to 10, duplicates allowed.
    std::vector<std::string> splicedMethods;
    std::array<std::vector<std::string>, kSpliceBlocks> blocks;
    int changeMethodEvery = 1; ///< leads, 1..50
    int changeBlockEvery = 1;  ///< blocks, 1..100
    bool lockSplicesUntilLength = false;
    std::optional<int> lockSplicesEvery; ///< solutions, 1..100

    bool operator==(const GeneratorSettings&) const = default;
};

/// One setting that is out of its range: the settings-file key and what is wrong.
struct SettingProblem {
    std::string key;
    std::string message;
};

/// The checks of the record that do not wait for Generate: every value inside the range
/// its control allows, the method a built-in method of the stage, at most ten spliced
/// methods. The starting and finishing changes and the inherited composition are checked
/// when a run is prepared, with the generator's own messages.
std::vector<SettingProblem> checkGeneratorSettings(const GeneratorSettings& settings);

/// The generator's stage names: "Minor", "Triples", "Major" for 6, 7 and 8.
std::string generatorStageName(int stage);
/// The built-in methods of a stage as the window lists them: lower-case names, sorted by
/// their display form.
std::vector<std::string> generatorMethodNames(int stage);
/// The first entry of that list (what choosing the stage selects).
std::string defaultGeneratorMethod(int stage);
/// The bias list for two or three lead-end types, in the window's order.
std::vector<std::string> biasEntries(int leadEndTypes);
/// The totals offered for a multi-part touch: with an inherited opening v, 2v, .. below
/// 6001 (v = changes per lead x parts), otherwise L x p, 2 L x p, .. up to the extent.
/// Empty for one part.
std::vector<int> totalsList(int parts, int stage, int leadLength, bool inheriting,
                            int changesPerLead);

// --- How the window's texts become values ----------------------------------------------------

/// The opening-calls box keeps only p, b and s as they are typed (capitals are removed too),
/// up to 40 of them.
std::string filterOpeningCalls(std::string_view typed);
/// "Number of Solutions" at Generate: a number is taken, reduced to 1000; anything else
/// becomes 10. `shown` is what the box then shows.
int solutionsFromText(std::string_view text, std::string& shown);
/// "Number of Failures": taken when numeric and 0 < value < 10,000,000, else the previous.
std::int64_t failureLimitFromText(std::string_view text, std::int64_t previous);
/// "Limit": numeric 0..999 is taken; not numeric gives 0; other numbers keep the previous.
int criterionLimitFromText(std::string_view text, int previous);
/// "Spread": a number's absolute value when at most 999; not numeric gives 0; a larger
/// number keeps the previous.
int criterionSpreadFromText(std::string_view text, int previous);
/// "Number of Changes to Inherit": a number limited to 0..6000; not numeric keeps the
/// previous.
int changesToInheritFromText(std::string_view text, int previous);
/// "Maximum Split Leads": the number, 9999 when the text is not numeric.
int splitLeadLimitFromText(std::string_view text);
/// Bobs and singles limits: the whole-number part; not numeric keeps the previous.
int callLimitFromText(std::string_view text, int previous);
/// Single-targeting window ends: a number, else 0 for a "from" and 40320 for a "to".
int singleWindowFromText(std::string_view text, bool isTo);

// --- The settings file ----------------------------------------------------------------------

/// Reads `key = value` lines into `settings` (which keeps every value the text does not
/// give). Empty lines and lines starting with "#" are skipped. Returns an empty string on
/// success, otherwise "line N: " and what is wrong; nothing throws.
std::string readGeneratorSettings(std::string_view text, GeneratorSettings& settings);
/// Writes every setting as `key = value` lines (LF line ends); reading the text back gives
/// the same record.
std::string writeGeneratorSettings(const GeneratorSettings& settings);

} // namespace tollmarch
