// Stages, bell alphabets and rows: the vocabulary every other part of the program speaks.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tollmarch {

inline constexpr int kMinStage = 5;
inline constexpr int kMaxStage = 30;
/// Stages rung through the permutation tables (one table read per change).
inline constexpr int kMaxTableStage = 8;

/// Bells 1 to 16 are named from this alphabet ...
inline constexpr std::string_view kAlphabetUpTo16 = "1234567890ETABCD";
/// ... and bells on 17 to 30 bells from this one (no i and no o, which read as 1 and 0).
inline constexpr std::string_view kAlphabetAbove16 = "1234567890abcdefghjklmnpqrstuv";
/// Not a bell alphabet: lead numbers and place labels written as one character.
inline constexpr std::string_view kLabelAlphabet = "1234567890ABCDEFGHIJKL";

/// The 26 stage names, entry k naming stage k + 4 (so index 0 here is "doubles", 5 bells).
extern const std::array<std::string_view, 26> kStageNames;

/// The stage named by a word, matched whole and without regard to case; 0 when none.
int stageFromName(std::string_view word);
/// The lower-case name of a stage from 5 to 30 ("major"); empty outside that range.
std::string_view stageName(int stage);

/// The alphabet whose k-th character names bell k on this stage.
std::string_view bellAlphabet(int stage);
/// The 1-based position of a bell character in an alphabet; 0 when it is not there.
/// Lookups are exact: on twelve bells "e" is not a bell.
int bellNumber(char ch, std::string_view alphabet);
/// The row with every bell in its own place: "12345678", "1234567890ET".
std::string rounds(int stage);

/// Stage index of the small stages: 0 for 5 bells up to 3 for 8 bells.
constexpr int stageIndexOf(int stage) {
    return stage - 5;
}
constexpr bool usesTables(int stage) {
    return stage >= kMinStage && stage <= kMaxTableStage;
}

/// A row while it is being permuted: places 1 to 30 hold bell characters, element 0 is
/// scratch space for an exchange and is left empty ('\0') after every operation.
using WorkingRow = std::array<char, kMaxStage + 1>;

/// Copies the bell characters of a row text into places 1.. of a working row; the places
/// past the text are cleared.
WorkingRow rowToWorking(std::string_view row);
/// The row text of places 1 to stage of a working row.
std::string workingToRow(const WorkingRow& row, int stage);

/// Display form of a stored lower-case name: the first character and every character that
/// follows a space are upper-cased ("london no3" -> "London No3").
std::string titleCase(std::string_view text);

/// Lower-cases ASCII letters (the composition language compares words this way).
std::string toLower(std::string_view text);

} // namespace tollmarch
