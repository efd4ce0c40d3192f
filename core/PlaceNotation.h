// Place notation: how changes are written, stored, compiled and applied.
//
// A change keeps the bells in the listed places still and swaps every other bell with its
// neighbour. On 5 to 8 bells a change is stored as the 1-based number of its entry in the
// stage's change table (that number also selects the transition table, so the order of the
// tables is part of the stored data). On 9 to 30 bells it is stored as a place mask: bit
// k-1 set means place k stays, and 0 is the cross.
#pragma once

#include "core/Capacity.h"
#include "core/Stage.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tollmarch {

using StoredChange = std::int32_t;

/// The compiled changes of a method record: the lead body and the call groups.
using ChangeArray = BoundedArray<StoredChange, 0, 440>;

/// Number of changes that can be rung on a small stage (the size of its change table).
constexpr int changeTableSize(int stage) {
    switch (stage) {
    case 5:
        return 7;
    case 6:
        return 12;
    case 7:
        return 19;
    case 8:
        return 33;
    default:
        return 0;
    }
}
inline constexpr int kMaxChangeCodes = 33;

/// The change table of a stage from 5 to 8: entry 1 first, each written as the places that
/// stay ("x" for the cross on even stages). Empty for other stages.
std::span<const std::string_view> changeTable(int stage);

/// The place mask of a change written as places ("x" is 0). Characters are read in the
/// stage's bell alphabet; implied external places are not added.
std::uint32_t placesToMask(std::string_view places, int stage);

/// The place mask of change-table entry `code` (1-based) on a stage from 5 to 8.
std::uint32_t changeCodeMask(int stage, int code);

/// Compiles notation text into consecutive elements of `changes` from `slot`, advancing
/// `slot` past the last change written. Returns the compile flag: on 5 to 8 bells false
/// when the text is not notation (the changes written before the fault stay); on 9 to 30
/// bells always true (a character outside the bell alphabet ends the compilation).
/// A store past element 440 throws CapacityExceeded.
bool compileNotation(std::string_view text, ChangeArray& changes, int& slot, int stage);

/// Permutes places 1..stage of a working row by a place mask, supplying the implied places
/// (place 1 and the top place when the parity of the change needs them).
void applyPlaceMask(WorkingRow& row, std::uint32_t mask, int stage);

/// Applies a place mask to a row text (a convenience over applyPlaceMask).
std::string applyPlaceMaskToRow(std::string_view row, std::uint32_t mask);

} // namespace tollmarch
