/*
 * Lets the user choose a kind of search and a text, runs findRow() over the rung touch and has the
 * output window show the row it finds. The buttons and the Enter key lead to find() or findNext(),
 * which differ only in the row that search() starts from. That row is kept in the output window,
 * not here, and each completed search stores a new one. The option and the text are read afresh
 * each time, so Find Next follows what the window shows at that moment.
 */
#include "shell/FindWindow.h"

#include "shell/OutputWindow.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"
#include "shell/UserDialogs.h"
#include "shell/Workspace.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tollmarch {

namespace {

// The size is held in twips and turned into pixels for the actual widget at the end of the
// constructor.
constexpr double kWidthTwips = 5700;
constexpr double kHeightTwips = 2700;

// The button is made without a parent; the layout it is added to gives it one, and with it an
// owner, once that layout is installed on a widget. command() works the same way.
QRadioButton* option(const char* name, const char* caption) {
    auto* button = new QRadioButton(QString::fromLatin1(caption));
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QPushButton* command(const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption));
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

FindWindow::FindWindow(const Workspace& workspace, OutputWindow& output, UserDialogs& dialogs,
                       QWidget* parent)
    : ChildWindow(QStringLiteral("frmFind"), QString::fromLatin1(kCaption), Closing::ByUser,
                  parent),
      workspace_(workspace), output_(output), dialogs_(dialogs),
      beginning_(option("OptionFindRowB", "Find Change &Beginning With")),
      ending_(option("OptionFindRowE", "Find Change &Ending With")),
      number_(option("OptionFindNumber", "Find Change N&umber")),
      information_(option("OptionInfo", "Find Change &Information")),
      lead_(option("OptionFindLead", "Find &Lead Number")), text_(new QLineEdit) {
    // A small window of fixed size.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    text_->setObjectName(QStringLiteral("TextFind"));
    auto* group = new QButtonGroup(this);
    auto* options = new QVBoxLayout;
    options->setSpacing(2);
    for (QRadioButton* b : {beginning_, ending_, number_, information_, lead_}) {
        // The group is exclusive, so checking one button unchecks the others. setMode() relies on
        // this and only ever checks.
        group->addButton(b);
        options->addWidget(b);
    }
    beginning_->setChecked(true);

    QPushButton* findButton = command("CommandFind", "&Find");
    QPushButton* nextButton = command("CommandNext", "Find &Next");
    QPushButton* cancelButton = command("CommandCancel", "&Cancel");
    connect(findButton, &QPushButton::clicked, this, &FindWindow::find);
    connect(nextButton, &QPushButton::clicked, this, &FindWindow::findNext);
    connect(cancelButton, &QPushButton::clicked, this, &FindWindow::close);

    auto* label = new QLabel(QStringLiteral("Find :"));
    label->setBuddy(text_);
    auto* side = new QGridLayout;
    side->addWidget(label, 0, 0);
    side->addWidget(text_, 0, 1);
    side->addWidget(findButton, 1, 1);
    side->addWidget(nextButton, 2, 1);
    side->addWidget(cancelButton, 3, 1);
    // The empty row below the buttons takes the spare height and keeps the rows above it together
    // at the top.
    side->setRowStretch(4, 1);

    auto* body = new QWidget;
    auto* layout = new QHBoxLayout(body);
    layout->addLayout(options);
    layout->addLayout(side, 1);
    setWidget(body);
    setFocusProxy(text_);
    // Enter finds; Escape is the Cancel button.
    body->installEventFilter(this);
    // The text box and the options are watched directly, so Enter and Escape are caught before
    // these widgets handle them. The filter on the body catches key presses that its other
    // children leave unhandled.
    text_->installEventFilter(this);
    for (QRadioButton* b : {beginning_, ending_, number_, information_, lead_})
        b->installEventFilter(this);

    const Twips twips = Twips::forWidget(this);
    setFixedSize(twips.toPixels(kWidthTwips), twips.toPixels(kHeightTwips));
}

FindMode FindWindow::mode() const {
    if (ending_->isChecked()) return FindMode::Ending;
    if (number_->isChecked()) return FindMode::ChangeNumber;
    if (information_->isChecked()) return FindMode::Information;
    if (lead_->isChecked()) return FindMode::LeadNumber;
    // Beginning is the answer when none of the other four is checked, so a valid mode is returned
    // in every case.
    return FindMode::Beginning;
}

void FindWindow::setMode(FindMode mode) {
    switch (mode) {
    case FindMode::Beginning:
        beginning_->setChecked(true);
        break;
    case FindMode::Ending:
        ending_->setChecked(true);
        break;
    case FindMode::ChangeNumber:
        number_->setChecked(true);
        break;
    case FindMode::Information:
        information_->setChecked(true);
        break;
    case FindMode::LeadNumber:
        lead_->setChecked(true);
        break;
    }
}

void FindWindow::find() {
    // The stored row is reset before searching, so even when search() returns early the next Find
    // Next starts from row 0.
    output_.setNextSearchRow(0);
    search(0);
}

void FindWindow::findNext() {
    search(output_.nextSearchRow());
}

void FindWindow::search(int from) {
    // Nothing rung yet: nothing to find in.
    if (workspace_.touchLength() == 0 || workspace_.ringing()) return;
    const FindResult result =
        findRow(workspace_.touch(), workspace_.settings(), mode(), toCore(text_->text()), from);
    // The row to go on from is stored whether or not a row was found, so the result of findRow()
    // also decides where Find Next resumes after a failure.
    output_.setNextSearchRow(result.nextSearchRow);
    if (result.found) {
        output_.showFoundRow(result.row);
        return;
    }
    // Not found: the output is drawn without a highlight, and the window goes as the message
    // comes.
    output_.drawBlueline();
    hide();
    dialogs_.information(this, fromCore(result.notFoundMessage()));
    // Closing comes last because the message is given this window as its parent.
    close();
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            find();
            // Returning true ends the key press here; the watched widget does not receive it.
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

} // namespace tollmarch
