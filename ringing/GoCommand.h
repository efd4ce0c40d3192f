// Ringing a composition end to end without a window: parse, ring, prove, report. The
// desktop program's Go command and the command line's `ring` both use this.
#pragma once

#include "analysis/Analysis.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "language/CompositionModel.h"
#include "language/Parser.h"
#include "ringing/Errors.h"
#include "ringing/TouchRecord.h"

#include <memory>
#include <string>
#include <string_view>

namespace tollmarch {

class PermutationTables;

/// One composition being worked on: its model, its touch and the error routine's flag.
class RingSession {
public:
    RingSession(const PermutationTables& tables, ErrorSink& sink, const Clock& clock,
                EventPump& pump);

    struct Result {
        bool rung = false;      ///< false: the parse or the ring stopped with a message
        std::string statusText; ///< "True Touch 5040 Changes. Checked in 2.3125 Secs"
        double elapsedSeconds = 0;
        int displayRowsMaximum = 0; ///< the largest value the display-rows control may take now
        /// The word at which a message stopped the parse, for the editor to show; nowhere
        /// when the parse ran through (or the ring itself was refused).
        WordPosition stoppedAt;
    };

    /// Parses and rings `text` (any line ends), then sets the touch length, the display
    /// rows and the column advice in `settings` and builds the analysis. Each parse starts
    /// from a fresh model, so nothing of one composition carries into the next.
    Result go(std::string_view text, Settings& settings);

    /// Rebuilds the analysis (after an analysis option changed).
    void rebuildAnalysis(const Settings& settings);

    /// The composition last rung (a parse that fails leaves it, and its touch, as they were).
    const CompositionModel& model() const { return *model_; }
    const TouchRecord& touch() const { return touch_; }
    const AnalysisReport& analysis() const { return analysis_; }

private:
    const PermutationTables& tables_;
    const Clock& clock_;
    EventPump& pump_;
    ErrorReporter errors_;
    std::unique_ptr<CompositionModel> model_;
    TouchRecord touch_;
    AnalysisReport analysis_;
};

/// Seconds written with at most four decimals and no trailing zeros ("2.3125", "0.05", "3").
std::string formatSeconds(double seconds);

/// The status text of a rung touch.
std::string touchStatusText(bool touchTrue, int length, double seconds);

} // namespace tollmarch
