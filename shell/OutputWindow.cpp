#include "shell/OutputWindow.h"

#include "core/Stage.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"
#include "shell/Workspace.h"

#include <QFontDatabase>
#include <QVBoxLayout>

namespace tollmarch {

std::string outputCaption(const TouchRecord& touch, const CompositionModel& model) {
    std::string caption = " " + std::to_string(touch.touchLength) + " ";
    caption += model.spliced ? std::string("Spliced ") : model.methodTitle + " ";
    if (!model.methodClassTitle.empty()) caption += model.methodClassTitle + " ";
    caption += titleCase(stageName(model.stage));
    caption += touch.touchTrue ? " [True Touch]" : " [False Touch]";
    return caption;
}

OutputWindow::OutputWindow(const Workspace& workspace, QWidget* parent)
    : ChildWindow(QStringLiteral("frmblueline"), QString::fromLatin1(kCaption),
                  Closing::OnlyByProgram, parent),
      workspace_(workspace), rows_(new QPlainTextEdit) {
    rows_->setObjectName(QStringLiteral("PicBlueline"));
    rows_->setReadOnly(true);
    rows_->setLineWrapMode(QPlainTextEdit::NoWrap);
    rows_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    const int margin = Twips::forWidget(this).toPixels(100);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(rows_);
    setWidget(frame);
    setFocusProxy(rows_);
}

void OutputWindow::drawBlueline() {
    if (workspace_.ringing()) return;
    const TouchRecord& touch = workspace_.touch();
    if (touch.touchLength == 0) return;
    setWindowTitle(fromCore(outputCaption(touch, workspace_.model())));
    std::string text;
    text.reserve(static_cast<std::size_t>(touch.touchLength + 1) *
                 static_cast<std::size_t>(touch.stage + 1));
    for (int r = 0; r <= touch.touchLength; ++r) {
        text += touch.row(r);
        text += '\n';
    }
    if (!text.empty()) text.pop_back();
    rows_->setPlainText(fromCore(text));
}

} // namespace tollmarch
