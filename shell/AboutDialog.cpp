/*
 * Builds a modal dialog once, in its constructor: the labels and buttons are made first, then a
 * grid places them. The version label is the one widget kept as a member, so that versionText()
 * reads back the very text on display.
 */
#include "shell/AboutDialog.h"

#include "shell/Icons.h"
#include "shell/SplashWindow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tollmarch {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), version_(new QLabel) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tollmarch4"));
    setModal(true);

    auto* icon = new QLabel;
    icon->setPixmap(programIcon().pixmap(48, 48));
    // The icon's cell spans four rows and a label centres its pixmap vertically by default; top
    // alignment keeps it level with the title.
    icon->setAlignment(Qt::AlignTop);

    auto* title = new QLabel(QStringLiteral("Tollmarch Version 4"));
    QFont titleFont(QStringLiteral("Times New Roman"));
    // Where the named face is not installed, the hint steers font matching to another serif one.
    titleFont.setStyleHint(QFont::Serif);
    titleFont.setPointSizeF(27.75);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    title->setFont(titleFont);

    auto* line1 = new QLabel(QStringLiteral("A workbench for composers and conductors of change "
                                            "ringing: write a composition, ring it, prove it "
                                            "and analyse its music."));
    line1->setWordWrap(true);
    auto* line2 = new QLabel(QStringLiteral("Compositions, outputs and generated compositions "
                                            "are plain text files."));
    line2->setWordWrap(true);
    version_->setText(versionLabelText());
    version_->setObjectName(QStringLiteral("lblVersion"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The widgets above were made without a parent. Adding them to a layout installed on the
    // dialog makes the dialog their parent, so it deletes them.
    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 4, 1);
    layout->addWidget(title, 0, 1);
    layout->addWidget(line1, 1, 1);
    layout->addWidget(line2, 2, 1);
    layout->addWidget(version_, 3, 1);
    layout->addWidget(buttons, 4, 0, 1, 2);
    // A fixed dialog border: the window keeps the size its contents give it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDialog::versionText() const {
    return version_->text();
}

} // namespace tollmarch
