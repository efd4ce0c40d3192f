// The one object that owns the composition being rung, its touch and the options. The
// windows read from it and are told when something changed; none of them keeps a copy.
#pragma once

#include "core/Settings.h"
#include "ringing/GoCommand.h"
#include "ringing/QuietProof.h"

#include <QObject>

#include <string>

namespace tollmarch {

class Workspace : public QObject {
    Q_OBJECT
public:
    Workspace(const PermutationTables& tables, ErrorSink& errors, const Clock& clock,
              EventPump& pump, QObject* parent = nullptr);

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    const RingSession& session() const { return session_; }
    const TouchRecord& touch() const { return session_.touch(); }
    const CompositionModel& model() const { return session_.model(); }
    const AnalysisReport& analysis() const { return session_.analysis(); }
    const Clock& clock() const { return clock_; }

    /// True while a parse and ring runs; a second one is refused meanwhile.
    bool ringing() const { return ringing_; }
    /// The number of rows the readers show; 0 until something has been rung.
    int touchLength() const { return session_.touch().touchLength; }
    /// The largest value the display-rows control may take after the last ring.
    int displayRowsMaximum() const { return displayRowsMaximum_; }

    /// Parses and rings `text` (any line ends). On success `touchRung` is emitted; on
    /// failure the error routine has shown its message and nothing else changes.
    RingSession::Result ring(const std::string& text);

    /// Rebuilds the analysis after an analysis option changed.
    void rebuildAnalysis();

    /// Proves `text` on a model and touch of its own with the options of the moment, keeping
    /// any message instead of showing it. The last Go's touch, its analysis and the options
    /// stay as they were, so no window has anything to redraw.
    QuietProof proveQuietly(const std::string& text) const;

Q_SIGNALS:
    /// A touch was rung: its record, the analysis and the display-rows range are new.
    void touchRung();
    /// The analysis was rebuilt for the same touch.
    void analysisChanged();

private:
    const PermutationTables& tables_;
    const Clock& clock_;
    RingSession session_;
    Settings settings_;
    int displayRowsMaximum_ = kDisplayRowsRange.max;
    bool ringing_ = false;
};

} // namespace tollmarch
