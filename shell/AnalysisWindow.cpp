#include "shell/AnalysisWindow.h"

#include "analysis/Analysis.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"

#include <QVBoxLayout>

namespace tollmarch {

AnalysisWindow::AnalysisWindow(QWidget* parent)
    : ChildWindow(QStringLiteral("FrmAnalysis"), QString::fromLatin1(kCaption),
                  Closing::OnlyByProgram, parent),
      text_(new QPlainTextEdit) {
    text_->setObjectName(QStringLiteral("TextAnalysis"));
    text_->setReadOnly(true);
    // Long row lists wrap within the narrow left column rather than scroll sideways.
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // The text sits 50 twips in from the left and the top, 50 from the bottom and 70 from the
    // right.
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    const Twips twips = Twips::forWidget(this);
    layout->setContentsMargins(twips.toPixels(50), twips.toPixels(50), twips.toPixels(70),
                               twips.toPixels(50));
    layout->addWidget(text_);
    setWidget(frame);
    setFocusProxy(text_);
}

void AnalysisWindow::showReport(const AnalysisReport& report) {
    if (report.text.empty()) return;
    falseTouch_ = report.falseTouch;
    QPalette palette = text_->palette();
    const QColor colour = falseTouch_ ? QColor(255, 0, 0) : QColor(0, 0, 0);
    palette.setColor(QPalette::Active, QPalette::Text, colour);
    palette.setColor(QPalette::Inactive, QPalette::Text, colour);
    palette.setColor(QPalette::Disabled, QPalette::Text, colour);
    text_->setPalette(palette);
    QString text = fromCore(report.text);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text_->setPlainText(text);
}

} // namespace tollmarch
