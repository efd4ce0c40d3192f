// Prove as you type: a short pause after the last change to the composition, the editor's
// text is parsed and rung in the background and the result goes to the status bar: the Go
// command's "True Touch ..." or "False Touch ..." text, or the first error message, never a
// message box.
//
// The proof runs on the user-interface thread when the pause ends. A peal-length touch
// parses and rings in a few milliseconds (bench/bench_prove measures it), well inside the
// pause a typist leaves, and a thread of its own would only add the work of handing the text
// over and the result back. It rings on a model and a touch of its own, so the last Go's
// touch, its analysis, the output window and the options stay as they were, and it reads the
// text without touching the editor's cursor, selection or focus.
#pragma once

#include "ringing/QuietProof.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace tollmarch {

class EditorWindow;
class Workspace;

class ProveAsYouType : public QObject {
    Q_OBJECT
public:
    /// The pause after the last change before the proof runs, in milliseconds.
    static constexpr int kPauseMs = 300;

    ProveAsYouType(const Workspace& workspace, const EditorWindow& editor,
                   QObject* parent = nullptr);

    /// True while a change waits for the pause to end.
    bool waiting() const { return pause_.isActive(); }
    /// Proves the editor's text at once (the pause is over). Does nothing while the option is
    /// off; waits again while a Go is ringing.
    void proveNow();
    /// Forgets a change that waits (a Go has just proved the same text).
    void cancel() { pause_.stop(); }
    /// The option was switched: on, the text is proved after the pause; off, nothing waits.
    void optionChanged();

    /// The last proof made; empty before the first.
    const QuietProof& lastProof() const { return last_; }

Q_SIGNALS:
    /// The text for the status bar: the result of a proof, or empty for an empty editor
    /// (there is nothing to prove, and nothing to say).
    void statusChanged(const QString& text);

private:
    void textChanged();

    const Workspace& workspace_;
    const EditorWindow& editor_;
    QTimer pause_;
    QuietProof last_;
};

} // namespace tollmarch
