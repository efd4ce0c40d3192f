#include "shell/ProveAsYouType.h"

#include "shell/EditorWindow.h"
#include "shell/QtPlatform.h"
#include "shell/Workspace.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace tollmarch {

ProveAsYouType::ProveAsYouType(const Workspace& workspace, const EditorWindow& editor,
                               QObject* parent)
    : QObject(parent), workspace_(workspace), editor_(editor) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &ProveAsYouType::proveNow);
    // Every change of the text counts (typing, deleting, pasting, undoing, a file opened),
    // but not a move of the cursor or a new selection.
    connect(editor_.textBox()->document(), &QTextDocument::contentsChanged, this,
            &ProveAsYouType::textChanged);
}

void ProveAsYouType::textChanged() {
    if (!workspace_.settings().ProveAsYouType) return;
    // Each change starts the pause again, so the proof follows the last keystroke.
    pause_.start();
}

void ProveAsYouType::optionChanged() {
    if (workspace_.settings().ProveAsYouType)
        pause_.start();
    else
        pause_.stop();
}

void ProveAsYouType::proveNow() {
    pause_.stop();
    if (!workspace_.settings().ProveAsYouType) return;
    // A Go lets window events through while it rings; the proof waits for it to finish.
    if (workspace_.ringing()) {
        pause_.start();
        return;
    }
    const std::string text = editor_.compositionText();
    if (text.empty()) {
        last_ = QuietProof{};
        Q_EMIT statusChanged(QString());
        return;
    }
    last_ = workspace_.proveQuietly(text);
    Q_EMIT statusChanged(fromCore(last_.statusText));
}

} // namespace tollmarch
