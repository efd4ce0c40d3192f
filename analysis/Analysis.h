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

} // namespace tollmarch
