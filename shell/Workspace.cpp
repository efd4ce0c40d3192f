/*
 * Runs the ringing session with the current options and signals the windows once the results are
 * in place.
 */
#include "shell/Workspace.h"

#include "language/Parser.h"

namespace tollmarch {

Workspace::Workspace(const PermutationTables& tables, ErrorSink& errors, const Clock& clock,
                     EventPump& pump, QObject* parent)
    : QObject(parent), tables_(tables), clock_(clock), session_(tables, errors, clock, pump) {}

RingSession::Result Workspace::ring(const std::string& text) {
    // The session is given an event pump, so a second request can arrive while go is still
    // running.
    if (ringing_) return {};
    ringing_ = true;
    const RingSession::Result result = session_.go(normaliseLineEnds(text), settings_);
    ringing_ = false;
    if (result.rung) {
        // Stored before the signal, so that slots read the new range; a failed ring keeps the old
        // one.
        displayRowsMaximum_ = result.displayRowsMaximum;
        Q_EMIT touchRung();
    }
    return result;
}

QuietProof Workspace::proveQuietly(const std::string& text) const {
    return tollmarch::proveQuietly(text, tables_, settings_, clock_);
}

void Workspace::rebuildAnalysis() {
    if (touchLength() == 0) return;
    session_.rebuildAnalysis(settings_);
    Q_EMIT analysisChanged();
}

} // namespace tollmarch
