// The musical analysis of a rung touch: truth, length, parts and calls, splicing, all the
// work, musical rows, combination roll-ups, split tenors, the user's rows and the false rows.
#pragma once

#include "core/Settings.h"
#include "language/CompositionModel.h"
#include "ringing/TouchRecord.h"

#include <string>

namespace tollmarch {

struct AnalysisReport {
    std::string text;        ///< lines end with CR LF
    bool falseTouch = false; ///< shown in red
};

/// Builds the report from the touch and the options of the moment. Empty for a touch of
/// length 0.
AnalysisReport buildAnalysis(const TouchRecord& touch, const CompositionModel& model,
                             const Settings& settings);

/// Rows 1..length that read as a given musical row, as a row list (" 12, 345").
std::string rowList(const std::vector<int>& rows);

/// One row that was rung more than once, and where.
struct FalseRowGroup {
    std::string row;       ///< the row's bells
    std::vector<int> rows; ///< the row numbers at which it was rung, ascending (two or more)
    friend bool operator==(const FalseRowGroup&, const FalseRowGroup&) = default;
};

/// The false rows of a touch gathered by the row they repeat, in the order of each group's
/// first row. Empty for a true touch.
std::vector<FalseRowGroup> falseRowGroups(const TouchRecord& touch);

/// The rows 1..touchLength that are the same row as `row`, `row` among them, when `row` is
/// false; empty otherwise.
std::vector<int> twinRows(const TouchRecord& touch, int row);

/// "Row 12345678 rung at 17, 2203, 4410".
std::string falseRowGroupLine(const FalseRowGroup& group);

} // namespace tollmarch
