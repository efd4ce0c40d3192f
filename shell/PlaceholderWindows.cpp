#include "shell/PlaceholderWindows.h"

#include "core/Settings.h"
#include "shell/Icons.h"
#include "shell/Twips.h"
#include "shell/Workspace.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tollmarch {

PlaceholderWindow::PlaceholderWindow(const QString& objectName, const QString& caption,
                                     Closing closing, const QString& note, QWidget* parent)
    : ChildWindow(objectName, caption, closing, parent), note_(new QLabel(note)) {
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(note_);
    setWidget(frame);
    const Twips twips = Twips::forWidget(this);
    resize(twips.toPixels(4000), twips.toPixels(3000));
}

OptionsWindow::OptionsWindow(Workspace& workspace, QWidget* parent)
    : PlaceholderWindow(QStringLiteral("FrmOptions"), QString::fromLatin1(kCaption),
                        Closing::OnlyByProgram, QString(), parent),
      workspace_(workspace) {
    // Fixed size, no minimize or maximize box.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const Twips twips = Twips::forWidget(this);
    setFixedSize(twips.toPixels(kWidthTwips), twips.toPixels(kHeightTwips));
    showValues();
}

void OptionsWindow::setMaxLength(int length) {
    workspace_.settings().MaxLength = workspace_.settings().clampMaxLength(length);
    showValues();
}

void OptionsWindow::touchRung() {
    showValues();
}

void OptionsWindow::showValues() {
    const Settings& s = workspace_.settings();
    note_->setText(QStringLiteral("The options will be set here.\n\nMaximum length: %1\n"
                                  "Rows shown: %2 (at most %3)")
                       .arg(s.MaxLength)
                       .arg(s.DisplayRows)
                       .arg(workspace_.displayRowsMaximum()));
}

GeneratorWindow::GeneratorWindow(QWidget* parent)
    : PlaceholderWindow(QStringLiteral("frmCompGen"), QString::fromLatin1(kCaption),
                        Closing::ByUser,
                        QStringLiteral("The composition generator will search for "
                                       "compositions here."),
                        parent) {
    setWindowIcon(toolIcon(QStringLiteral("Comp")));
}

PlaceholderWindow* makeFindWindow(QWidget* parent) {
    return new PlaceholderWindow(QStringLiteral("frmFind"), QStringLiteral("Find"),
                                 ChildWindow::Closing::ByUser,
                                 QStringLiteral("Rows, changes, leads and calls will be found "
                                                "in the output here."),
                                 parent);
}

PlaceholderWindow* makePrintPreviewWindow(QWidget* parent) {
    return new PlaceholderWindow(QStringLiteral("FrmPrintPreview"), QStringLiteral("Print Preview"),
                                 ChildWindow::Closing::ByUser,
                                 QStringLiteral("The printed page will be previewed here."),
                                 parent);
}

PlaceholderWindow* makeHelpWindow(QWidget* parent) {
    auto* window = new PlaceholderWindow(
        QStringLiteral("frmHelp"), QStringLiteral("Help"), ChildWindow::Closing::ByUser,
        QStringLiteral("The help pages will be shown here."), parent);
    window->setWindowIcon(toolIcon(QStringLiteral("Help")));
    return window;
}

} // namespace tollmarch
