// A proof made while the user types: the composition is parsed and rung on a model and a
// touch of its own, and every message is collected instead of shown. Nothing of the last
// Go (its touch, its analysis, the windows that show them, the options it set) is touched,
// so the proof can run as often as the text changes.
#pragma once

#include "core/Platform.h"
#include "core/Settings.h"
#include "language/Parser.h"

#include <string>
#include <string_view>

namespace tollmarch {

class PermutationTables;

struct QuietProof {
    /// False: the parse or the ring stopped with a message.
    bool rung = false;
    bool touchTrue = false;
    int touchLength = 0;
    /// For a rung touch the Go command's own status text ("True Touch 5040 Changes. Checked
    /// in 0.004 Secs"); otherwise the first message the parse or the ring gave, on one line.
    std::string statusText;
    /// The word at which a message stopped the parse; nowhere otherwise.
    WordPosition stoppedAt;
    double elapsedSeconds = 0;
};

/// Parses and rings `text` (any line ends) with the options in `settings`, which are only
/// read. Never shows a message and never dispatches window events.
QuietProof proveQuietly(std::string_view text, const PermutationTables& tables,
                        const Settings& settings, const Clock& clock);

} // namespace tollmarch
