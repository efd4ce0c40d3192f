// The fixed vocabulary of the composition language and the small per-stage tables that the
// parser, the ringing engine, the analysis and the generator look things up in.
//
// Everything here is read-only data known at compile time. Where the rest of the program
// stores a number that indexes one of these tables (a method class, a lead-head code, a
// bracket kind, a roll-up kind, a Stedman start), the array is laid out so that the stored
// number is the array index: those tables are 1-based, with element 0 an unused placeholder.
// Tables that are only ever searched by text are kept in their search order and are 0-based.
//
// Stage names and the change tables belong with the stages and the place notation
// (core/Stage.h, core/PlaceNotation.h) and are not repeated here.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tollmarch {

// ---------------------------------------------------------------------------------------------
// Method classes
// ---------------------------------------------------------------------------------------------

/// Class names, indexed by a method record's class number; 0 means the composition gave no
/// class. Two of the names are two words, so the parser must join a word with its follower
/// before it can recognise them.
inline constexpr std::array<std::string_view, 7> kMethodClassNames = {
    "", "bob", "surprise", "delight", "alliance", "treble bob", "slow course"};
inline constexpr int kMethodClassCount = 6;

/// The lower-case name of class 1..6; empty for 0 and anything out of range.
std::string_view methodClassName(int methodClass);
/// The class number (1..6) of a name, compared after lower-casing; 0 when it is no class.
int methodClassFromName(std::string_view name);

// ---------------------------------------------------------------------------------------------
// Calling positions: column headings and position words
// ---------------------------------------------------------------------------------------------
//
// A calling position names where the observation bell (usually the tenor) lies after a call.
// Positions near the front are fixed places (In = 3rds, Before/Out = 2nds, Fourths, Fifths);
// the positions at the back move with the stage (Home is the last place, Wrong the one before
// it, Middle the one before that), so their value is written relative to the back: 0 is the
// stage itself, -1 one place in from the back, -2 two places in.

/// A calling position as written in the composition, with its place value (see above).
struct PositionEntry {
    std::string_view text;
    int value;
};

/// The letters and ordinals that may head a calling column. Compared exactly, case included,
/// so "H" is a heading while "h" is not. Both "B" and "O" mean the bell is Before (2nds).
inline constexpr std::array<PositionEntry, 18> kColumnHeadingLetters = {{
    {"B", 2},
    {"I", 3},
    {"O", 2},
    {"H", 0},
    {"W", -1},
    {"F", 4},
    {"M", -2},
    {"V", 5},
    {"T", 3},
    {"4ths", 4},
    {"5ths", 5},
    {"6ths", 6},
    {"7ths", 7},
    {"8ths", 8},
    {"9ths", 9},
    {"10ths", 10},
    {"In", 3},
    {"Out", 2},
}};

/// Words that name a calling position in the calling ("home", "w", "sixths"), compared in
/// lower case. The order matters: where a position word has to be found at the start of a
/// longer item, the words are tried in this order, so "out" wins over "o" and "before" over
/// "b". A lone "b" or "w" is therefore Before or Wrong, never a bob or a call letter.
inline constexpr std::array<PositionEntry, 36> kPositionWords = {{
    {"out", 2},     {"2nds", 2},       {"in", 3},      {"thirds", 3},  {"3rds", 3},
    {"fourths", 4}, {"4ths", 4},       {"fifths", 5},  {"5ths", 5},    {"sixths", 6},
    {"6ths", 6},    {"sevenths", 7},   {"7ths", 7},    {"eighths", 8}, {"8ths", 8},
    {"ninths", 9},  {"9ths", 9},       {"tenths", 10}, {"10ths", 10},  {"elevenths", 11},
    {"11ths", 11},  {"twelveths", 12}, {"12ths", 12},  {"wrong", -1},  {"home", 0},
    {"middle", -2}, {"before", 2},     {"i", 3},       {"o", 2},       {"t", 3},
    {"f", 4},       {"v", 5},          {"w", -1},      {"h", 0},       {"m", -2},
    {"b", 2},
}};

/// Turns a position value into a place on this stage: values above 0 are places already,
/// 0 and below count in from the back (0 -> stage, -1 -> stage - 1, -2 -> stage - 2).
/// Column headings and position words share this convention.
constexpr int columnHeadingPlace(int value, int stage) {
    return value > 0 ? value : stage + value;
}
/// A heading letter must be looked up as text; a bare character would silently convert to a
/// place value.
int columnHeadingPlace(char, int) = delete;

/// The column heading written exactly as `text`, if it is one.
std::optional<PositionEntry> findColumnHeading(std::string_view text);
/// The place on `stage` of the column heading `text`; nothing when it is no heading.
std::optional<int> columnHeadingPlace(std::string_view text, int stage);
/// The position word equal to `word` once lower-cased.
std::optional<PositionEntry> findPositionWord(std::string_view word);
/// The first position word, in table order, with which `text` (lower-cased) begins. The
/// caller skips `text.size()` characters of the returned entry.
std::optional<PositionEntry> positionWordAtStart(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Call definitions, equates, swapped calls and brackets
// ---------------------------------------------------------------------------------------------

/// The key of a call definition ("bob=14", "hls=1456") and the element of a method's change
/// array where the call group it defines begins. Lead-end groups lie at 280..440 and
/// half-lead groups at 120..279; several keys are synonyms for the same group.
struct CallKey {
    std::string_view text;
    int group;
};

/// The 24 call-definition keys, numbered from 0, compared in lower case.
inline constexpr std::array<CallKey, 24> kCallKeys = {{
    {"le", 280},     {"plh", 280}, {"bob", 340}, {"blh", 340}, {"-", 340},       {"b", 340},
    {"single", 400}, {"slh", 400}, {"s", 400},   {"elh", 420}, {"extreme", 420}, {"e", 420},
    {"wlh", 300},    {"xlh", 320}, {"ylh", 360}, {"zlh", 380}, {"hlp", 120},     {"hlb", 180},
    {"hls", 240},    {"hle", 260}, {"hlw", 140}, {"hlx", 160}, {"hly", 200},     {"hlz", 220},
}};

/// The call key equal to `key` once lower-cased.
std::optional<CallKey> findCallKey(std::string_view key);

/// The settings a composition can give as key=value. The numbers are those of the keyword
/// list below.
enum class EquateKeyword : int {
    Obs = 1,        ///< observation bell, or part-end observation
    Start = 2,      ///< start offset into the first lead, or a start on a call
    Lpc = 3,        ///< leads per course
    MaxChanges = 4, ///< length at which ringing stops
    Begin = 5,      ///< place notation of a block rung before the first lead
    Blocks = 6,     ///< number of round blocks of the extent
    FinishRow = 7,  ///< the row at which the touch comes round
    StartRow = 8,   ///< the row from which ringing starts
    Cpl = 9,        ///< changes per lead
    Type = 10,      ///< lead-head code letter
};

/// The equate keywords, element k naming keyword k; element 0 unused.
inline constexpr std::array<std::string_view, 11> kEquateKeywords = {
    "",       "obs",       "start",    "lpc", "maxchanges", "begin",
    "blocks", "finishrow", "startrow", "cpl", "type"};

/// The equate keyword equal to `key` once lower-cased.
std::optional<EquateKeyword> findEquateKeyword(std::string_view key);
/// The text of an equate keyword.
std::string_view equateKeywordText(EquateKeyword keyword);

/// Openings of a swapped-call setting ("b*=s in parts 2,4"): the call marked with an asterisk
/// in the calling is changed into another call in the listed parts. Element k is key k;
/// element 0 unused.
inline constexpr std::array<std::string_view, 10> kSwappedCallKeys = {
    "", "p*=", "b*=", "s*=", "e*=", "w*=", "x*=", "y*=", "z*=", "-*="};

/// The number (1..9) of the swapped-call key that `text` begins with, compared exactly;
/// 0 when it begins with none.
int swappedCallKeyNumber(std::string_view text);

/// A pair of bracket characters that, with a part list given elsewhere in the composition,
/// makes the enclosed calls conditional: an omit bracket leaves them out in the listed parts,
/// an include bracket makes them only in those parts.
struct BracketKind {
    std::string_view name; ///< the word that introduces the kind's part list
    char open;
    char close;
    bool omits; ///< true: omit bracket; false: include bracket
};

/// Bracket kinds 1..4; element 0 unused.
inline constexpr std::array<BracketKind, 5> kBracketKinds = {{
    {"", '\0', '\0', false},
    {"omit()", '(', ')', true},
    {"omit[]", '[', ']', true},
    {"call{}", '{', '}', false},
    {"call<>", '<', '>', false},
}};
inline constexpr int kBracketKindCount = 4;

/// The kind (1..4) whose name equals `word` once lower-cased; 0 when none.
int bracketKindFromName(std::string_view word);
/// The kind (1..4) that `ch` opens; 0 when it opens none.
int bracketKindOpenedBy(char ch);
/// The kind (1..4) that `ch` closes; 0 when it closes none.
int bracketKindClosedBy(char ch);
/// Whether kind 1..4 is an omit bracket (false for include brackets and bad kinds).
bool isOmitBracket(int kind);

// ---------------------------------------------------------------------------------------------
// Stedman
// ---------------------------------------------------------------------------------------------
//
// Stedman is rung in sixes: the front three bells ring the six orders of themselves, in sixes
// that alternate between quick and slow, while the bells above them dodge. A touch may start
// part way through either kind of six, and a call is placed by where the observation bell lies
// at the end of a quick or of a slow six.

/// Which kind of six; the values are those the composition keeps for the six being rung.
enum class SixKind : int { Slow = -1, Quick = 1 };

/// The letters that stand for the two kinds of six in call codes and column headings.
inline constexpr char kSlowSixLetter = 'S';
inline constexpr char kQuickSixLetter = 'Q';

/// A start phrase ("start 4th row of quick six"), how many changes into the six it starts,
/// and the kind of six rung first.
struct StedmanStart {
    std::string_view phrase;
    int offset;
    SixKind six;
};

/// Starts 1..6; element 0 unused. Start 1 is the usual start, three rows into a quick six.
inline constexpr std::array<StedmanStart, 7> kStedmanStarts = {{
    {"", 0, SixKind::Quick},
    {"start 4th row of quick six", 3, SixKind::Quick},
    {"start 2nd row of quick six", 1, SixKind::Quick},
    {"start 6th row of quick six", 5, SixKind::Quick},
    {"start 1st row of slow six", 0, SixKind::Slow},
    {"start 3rd row of slow six", 2, SixKind::Slow},
    {"start 5th row of slow six", 4, SixKind::Slow},
}};
inline constexpr int kStedmanStartCount = 6;

/// The start (1..6) whose phrase equals `phrase` once lower-cased (words joined by single
/// spaces); 0 when none.
int stedmanStartNumber(std::string_view phrase);

/// One of the two calling places a Stedman column heading stands for: the observation bell in
/// `place` at the end of a six of kind `sixLetter`.
struct SixPlace {
    char sixLetter;
    int place;
};

/// A Stedman column heading: one letter that calls the observation bell at the same point of
/// its work whether that point falls at the end of a slow or of a quick six.
struct StedmanHeading {
    std::string_view letter;
    std::array<SixPlace, 2> places; ///< first and second heading of the column, in this order
};

inline constexpr std::array<StedmanHeading, 4> kStedmanHeadings = {{
    {"S", {{{'S', 4}, {'Q', 2}}}},
    {"H", {{{'S', 2}, {'Q', 1}}}},
    {"L", {{{'S', 1}, {'Q', 3}}}},
    {"Q", {{{'Q', 4}, {'S', 3}}}},
}};

/// The Stedman heading written exactly as `word`.
std::optional<StedmanHeading> findStedmanHeading(std::string_view word);
/// The heading letter that covers the observation bell in `place` at the end of a six of kind
/// `sixLetter` ('S' or 'Q'); empty when none does.
std::string_view stedmanPositionLetter(int place, char sixLetter);

// ---------------------------------------------------------------------------------------------
// Calling-position names and letters for labels
// ---------------------------------------------------------------------------------------------
//
// When the engine labels a call it turns the observation bell's place into an index d: the
// back positions by stage - place (0 Home, 1 Wrong, 2 Middle), the others by place + 1.

/// Names of calling positions 0..13 for a bob (and every call that is not a single) ...
inline constexpr std::array<std::string_view, 14> kBobPositionNames = {
    "Home",   "Wrong",    "Middle",  "Before", "In",     "Fourths",   "Fifths",
    "Sixths", "Sevenths", "Eighths", "Ninths", "Tenths", "Elevenths", "Twelveths"};
/// ... and for a single, where a bell that stays in 3rds makes "Thirds" rather than going In.
inline constexpr std::array<std::string_view, 14> kSinglePositionNames = {
    "Home",   "Wrong",    "Middle",  "Before", "Thirds", "Fourths",   "Fifths",
    "Sixths", "Sevenths", "Eighths", "Ninths", "Tenths", "Elevenths", "Twelveths"};

/// The name of calling position `index` (0..13); empty out of range.
std::string_view callingPositionName(bool single, int index);

/// One-letter forms of calling positions 0..10, indexed like the names, as they appear in the
/// generator's calling strings. Positions from Sixths on are written as digits.
inline constexpr std::string_view kCallingPositionLetters = "HWMIBFV6789";

/// The letter of calling position `index` (0..10) as a one-character text; empty out of range.
std::string_view callingPositionLetter(int index);

// ---------------------------------------------------------------------------------------------
// Lead-head codes and coursing orders (6, 7 and 8 bells)
// ---------------------------------------------------------------------------------------------
//
// The lead-head code of a method groups it by the lead head its plain course produces (and
// so by how its lead heads follow one another). The code letters, one per group, are given in
// a method line as "type=" and stored in the method record as their 1-based number.
//
// A coursing order here is the order in which the calling positions come up, lead by lead,
// as the observation bell works through a plain course of a method in that group; the last
// position is always Home. The generator writes its compositions with the columns in this
// order.

/// Code letters for 5..8 bells; letter k (1-based) of a stage's text is code k.
inline constexpr std::array<std::string_view, 4> kLeadHeadCodeLetters = {
    "",             // 5 bells: no codes
    "abefghlm",     // 6 bells
    "pq",           // 7 bells
    "abcdefghjklm", // 8 bells
};

/// Coursing orders by lead-head code, stage 6 ...
inline constexpr std::array<std::string_view, 9> kCoursingOrders6 = {
    "", "WFBIH", "FIWBH", "BWIFH", "IBFWH", "FBIWH", "BFIWH", "IFBWH", "IBFWH"};
/// ... stage 7 ...
inline constexpr std::array<std::string_view, 3> kCoursingOrders7 = {"", "MFBIWH", "WIBFMH"};
/// ... and stage 8 (element 0 unused in each).
inline constexpr std::array<std::string_view, 13> kCoursingOrders8 = {
    "",        "WVFBIMH", "VBMWFIH", "FMVIWBH", "BWIVMFH", "IFWMBVH", "MIBFVWH",
    "VFBIMWH", "FIVBMWH", "BFMVIWH", "IVMFBWH", "MBVIFWH", "MIBFVWH"};

/// How many lead-head codes `stage` has (0 on 5 bells and outside 5..8).
int leadHeadCodeCount(int stage);
/// The 1-based code of `letter` on `stage` (the letter is lower-cased first); 0 when the stage
/// has no such code.
int leadHeadCodeIndex(int stage, char letter);
/// As above for a value written as text: only a single letter can be a code.
int leadHeadCodeIndex(int stage, std::string_view value);
/// The letter of code `index` on `stage` as a one-character text; empty when there is none.
std::string_view leadHeadCodeLetter(int stage, int index);
/// The coursing order of code `index` on `stage`; empty when there is none.
std::string_view coursingOrder(int stage, int index);

// ---------------------------------------------------------------------------------------------
// Numeric tables
// ---------------------------------------------------------------------------------------------

/// Weights of the places when a row of up to 8 bells is turned into its index: entry p is
/// (p - 1)! for p = 2..9. Entry 1 is 0 because the bell in the first place adds nothing to the
/// index; element 0 unused.
inline constexpr std::array<int, 10> kFactorialTable = {0, 0, 1, 2, 6, 24, 120, 720, 5040, 40320};

/// The row index of rounds on 5..10 bells: stage! - 1, the largest index of the stage.
inline constexpr std::array<int, 6> kRoundsIndex = {119, 719, 5039, 40319, 362879, 3628799};
/// Rounds index of `stage` (5..10); -1 outside that range.
int roundsIndex(int stage);

/// On 9 bells and more rows are proved by text: the store of 50000 rows is cut into one bucket
/// per bell, a row going into the bucket of its leading bell, so that a new row is compared
/// only with the rows that have the same bell in front. Entry for stage s (9..30) is the size of
/// each bucket.
inline constexpr std::array<int, 22> kRowStorePartition = {
    5555, 5000, 4545, 4166, 3846, 3571, 3333, 3125, 2941, 2777, 2631,
    2500, 2380, 2272, 2173, 2083, 2000, 1923, 1851, 1785, 1724, 1666};
/// Bucket size for `stage` (9..30); 0 outside that range.
int rowStorePartition(int stage);

/// The named musical rows the generator can score or require.
enum class MusicalRow { Queens, Tittums, Whittingtons };

/// Row indexes of Queens, Tittums and Whittingtons on 6, 7 and 8 bells (135246, 142536,
/// 125346 and their longer forms such as 13572468, 15263748, 12753468).
struct MusicalRowIndexes {
    int queens;
    int tittums;
    int whittingtons;
};
inline constexpr std::array<MusicalRowIndexes, 3> kMusicalRowIndexes = {{
    {683, 669, 689},
    {4007, 2829, 4025},
    {39287, 38109, 39305},
}};
/// The row index of a musical row on `stage` (6..8); -1 outside that range.
int musicalRowIndex(MusicalRow row, int stage);

/// A combination roll-up is a row with the back bells in rounds and two of the bells 4, 5, 6
/// just in front of them ("xxxx6578"). Its kind c = (x - 4) * 3 + (y - 4) for the pair xy;
/// element c is the pair of kind c. Kind 4 would be "55", which cannot happen, so it is empty;
/// element 0 unused.
inline constexpr std::array<std::string_view, 8> kBackBellPairs = {"", "45", "46", "54",
                                                                   "", "56", "64", "65"};
/// The bell pair of roll-up kind 1..7; empty for kind 4 and out of range.
std::string_view backBellPair(int kind);

// ---------------------------------------------------------------------------------------------
// Generator tables
// ---------------------------------------------------------------------------------------------

/// Calling-position letters by the place the observation bell takes in the new lead head, for
/// places 2 up to the stage, stages 6, 7 and 8. A single makes places where a bob crosses
/// 2nds and 3rds, so its table has the letters of those two places exchanged.
inline constexpr std::array<std::string_view, 3> kBobPlaceLetters = {"IBFWH", "IBFMWH", "IBFVMWH"};
inline constexpr std::array<std::string_view, 3> kSinglePlaceLetters = {"BIFWH", "BIFMWH",
                                                                        "BIFVMWH"};
/// When calls are placed by lead number the generator writes the number as one character:
/// lead 1 is "1", lead 10 is "0", lead 11 is "A", up to lead 22, "L".
inline constexpr std::string_view kLeadNumberLetters = "1234567890ABCDEFGHIJKL";

/// The calling-position letter for `place` (2..stage) on `stage` (6..8), as a one-character
/// text; empty otherwise.
std::string_view generatorPositionLetter(bool single, int stage, int place);
/// Lead number 1..22 as one character; empty otherwise.
std::string_view leadNumberLetter(int leadNumber);

/// The generator's lead-end bias rows. A row says, for plain, bob and single in that order,
/// which slot of the lead-end choice table the kind moves to (slot 1 is tried first); 0 drops
/// the kind. Set 0 serves searches with all three kinds of lead end, set 1 those with two.
/// Entries 1..7 follow the bias list: "Plain, Bob, Single", "Plain, Single, Bob", "Bob, Plain,
/// Single", "Bob, Single, Plain", "Single, Bob, Plain", "Single, Plain, Bob", "Random" (three
/// kinds); "Plain, Bob", "Plain, Single", "Bob, Plain", "Bob, Single", "Single, Bob", "Single,
/// Plain" (two kinds). The seventh entry repeats the first. Every row carries a fourth value,
/// always 0. Element 0 of each set is unused.
using OrderOfThree = std::array<int, 4>;
inline constexpr std::array<std::array<OrderOfThree, 8>, 2> kOrdersOfThree = {{
    {{{0, 0, 0, 0},
      {1, 2, 3, 0},
      {1, 3, 2, 0},
      {2, 1, 3, 0},
      {3, 1, 2, 0},
      {3, 2, 1, 0},
      {2, 3, 1, 0},
      {1, 2, 3, 0}}},
    {{{0, 0, 0, 0},
      {1, 2, 0, 0},
      {1, 0, 2, 0},
      {2, 1, 0, 0},
      {0, 1, 2, 0},
      {0, 2, 1, 0},
      {2, 0, 1, 0},
      {1, 2, 0, 0}}},
}};
inline constexpr int kOrdersPerSet = 7;

/// Order `entry` (1..7) of set `set` (0 or 1); all zeros out of range.
OrderOfThree orderOfThree(int set, int entry);

} // namespace tollmarch
