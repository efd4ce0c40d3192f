#include "shell/PlaceholderWindows.h"

#include "shell/Icons.h"
#include "shell/Twips.h"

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

GeneratorWindow::GeneratorWindow(QWidget* parent)
    : PlaceholderWindow(QStringLiteral("frmCompGen"), QString::fromLatin1(kCaption),
                        Closing::ByUser,
                        QStringLiteral("The composition generator will search for "
                                       "compositions here."),
                        parent) {
    setWindowIcon(toolIcon(QStringLiteral("Comp")));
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
