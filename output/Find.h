// Finding a row of the rung touch: by its number, as the first row of a lead, by the bells
// it begins or ends with, or by the text of a note beside it. The output window then shows
// the row at the top of its column, highlighted.
#pragma once

#include "core/Settings.h"
#include "ringing/TouchRecord.h"

#include <string>
#include <string_view>

namespace tollmarch {

enum class FindMode {
    Beginning,    ///< a row beginning with the given bells
    Ending,       ///< a row ending with the given bells
    ChangeNumber, ///< the row of the given number (0 is the start row)
    Information,  ///< a row whose call, method, part-end or insertion note contains the text
    LeadNumber,   ///< the first row of the given lead (lead 1 starts at row 0)
};

struct FindResult {
    bool found = false;
    int row = 0;
    /// Where Find Next goes on from: the row after the one found by a search that can find
    /// more than one row; otherwise the value it had.
    int nextSearchRow = 0;
    /// What was looked for, as the not-found message names it ("Change xxxxxx78").
    std::string label;

    /// "Change xxxxxx78 Not Found".
    std::string notFoundMessage() const { return label + " Not Found"; }
};

/// Searches the touch from row `from` (the number modes ignore it). Notes are searched only
/// for the kinds the output shows (ShowCallInfo, ShowSplices, ShowPartEnds, ShowInsertions).
FindResult findRow(const TouchRecord& touch, const Settings& settings, FindMode mode,
                   std::string_view text, int from);

} // namespace tollmarch
