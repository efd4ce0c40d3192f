// The generator window's controls, tab by tab. The rules that tie them together are in
// GeneratorWindow.cpp; here each control gets its name, caption, default and place, and is
// connected to the rule that reacts to it.
#include "shell/GeneratorWindow.h"

#include "shell/NumberBox.h"
#include "shell/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <span>

namespace tollmarch {

namespace {

// Joins a base name and an index into an object name, so "CheckCount" and 3 give CheckCount3. The
// callers pass zero-based indexes, except the status bar, which passes i + 1. Where a caption
// shows a number it is one higher: the box named CheckFixed0 reads "1".
QString numbered(const char* name, int i) {
    return QString::fromLatin1(name) + QString::number(i);
}

// Makes a radio button with no parent and no button group. Unless a caller adds it to a
// QButtonGroup, Qt makes it exclusive with the other radio buttons under the same parent widget,
// so the frame it ends up in decides which choices rule each other out. Two independent choices
// placed in one frame would become a single choice.
QRadioButton* radio(const QString& name, const QString& caption) {
    auto* button = new QRadioButton(caption);
    button->setObjectName(name);
    return button;
}

// The box has no parent yet. It gets one, and with it an owner, when the layout that holds it is
// installed on a widget by frame() or page(). A control left out of every layout would have no
// owner.
QCheckBox* check(const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

// A text box `characters` long that shows about `shown` characters.
QLineEdit* textBox(const QString& name, const QString& text, int characters, int shown) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    // This limits the length and nothing else: no validator is set, so letters can be typed into
    // the number boxes too. Whoever reads the text must cope with an empty or non-numeric entry.
    edit->setMaxLength(characters);
    const QFontMetrics metrics(edit->font());
    // The width is worked out once, from the box's font at this moment and the width of the digit
    // 8, plus 12 pixels for the edges. It is fixed, so a font set later would not widen the box.
    // The length limit and the visible width are separate: the opening calls take 40 characters
    // but show about 30.
    edit->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('8')) * shown + 12);
    return edit;
}

QPushButton* button(const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default unless told otherwise, and Enter would then
    // press whichever button has the focus. With this off, Enter goes to a button that is made the
    // default explicitly, as the Stop button is in makeGenerateTab.
    b->setAutoDefault(false);
    return b;
}

QGroupBox* frame(const QString& name, const QString& title, QLayout* layout) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    // Margins and spacing are set here for each framed layout and replace what the caller set
    // before the call; on a grid, setSpacing covers both directions. A layout that needs other
    // values has to set them after frame() returns.
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(2);
    // Installing the layout gives the box ownership of it and makes the widgets in it, nested
    // layouts included, children of the box. From here on the radio buttons inside are siblings
    // and so exclude one another.
    box->setLayout(layout);
    return box;
}

QLabel* label(const QString& text, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text);
    // The buddy receives the focus when the label's shortcut is used. Labels whose field is a
    // NumberBox are made without one.
    if (buddy) l->setBuddy(buddy);
    return l;
}

// A vertical layout without margins of its own, because columns are nested in pages and frames
// that supply the outer margin. Callers that want tighter or looser lines change the spacing
// afterwards.
QVBoxLayout* column() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A tab's contents, close to its edges.
QWidget* page(const char* name, QLayout* layout) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    // Only the margins are replaced here; the spacing the tab chose for its outer layout stays.
    // The page is returned without a parent, so the caller has to put it into something that owns
    // it.
    layout->setContentsMargins(6, 6, 6, 4);
    w->setLayout(layout);
    return w;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) layout->addWidget(w);
    // The stretch at the end takes up the spare width, so the widgets stay together at the left
    // instead of being spread across the line.
    if (stretch) layout->addStretch();
    return layout;
}

// The two buttons that tick and clear a group of boxes.
QHBoxLayout* allNone(QPushButton* all, QPushButton* none) {
    for (QPushButton* b : {all, none}) b->setFixedWidth(48);
    // The row is only a layout, so the two buttons still have no parent until the grid it is added
    // to is installed by frame().
    return row({all, none});
}

// All ticks and None clears every box of the group that may be changed now.
void tickAllOrNone(QObject* context, QPushButton* all, QPushButton* none,
                   std::span<QCheckBox* const> boxes) {
    // The lambda copies the span, not the pointers it refers to, so the array must live as long as
    // the connections do. Both callers pass an array that is a member of the window. The boxes are
    // looked at on each click, so their enabled state at that moment counts.
    const auto tick = [boxes](bool on) {
        for (QCheckBox* b : boxes)
            if (b->isEnabled()) b->setChecked(on);
    };
    // The connections have the window as their context, so Qt drops them when it goes. Each
    // setChecked that changes a box also sends that box's own toggled signal.
    QObject::connect(all, &QPushButton::clicked, context, [tick] { tick(true); });
    QObject::connect(none, &QPushButton::clicked, context, [tick] { tick(false); });
}

// The index ties four things together: the caption here, the letter in kPositionNameLetters, the
// entry in the window's array of boxes and the place in the grid. Reordering one list alone would
// put a caption on the wrong box.
const char* const kBobPositionCaptions[7] = {"Before (B)", "In (I)",    "Fourths (F)", "Fifths (V)",
                                             "Middle (M)", "Wrong (W)", "Home (H)"};
// Differs from the bobs only at index 1, where singles have Thirds and bobs have In. The object
// names use the same letters for both, so the Thirds box is called CheckSinI.
const char* const kSinglePositionCaptions[7] = {
    "Before (B)", "Thirds (3)", "Fourths (F)", "Fifths (V)", "Middle (M)", "Wrong (W)", "Home (H)"};
const char* const kPositionNameLetters = "BIFVMWH";

} // namespace

// --- Method -----------------------------------------------------------------------------------

QWidget* GeneratorWindow::makeMethodTab() {
    // Builds the page with the source of the composition's start: method, start kind, changes,
    // opening calls and Stedman start, or an opening taken over from the editor text. Defaults are
    // set before the signals are connected, so building this tab runs none of the window's rules
    // while controls are still being made.
    optionStandard_ = radio(QStringLiteral("OptionStandard"),
                            QStringLiteral("&Use Composition Generator Options"));
    optionInherit_ = radio(QStringLiteral("OptionCallInherit"),
                           QStringLiteral("Inherit Opening from Composition &Editor"));
    optionStandard_->setChecked(true);
    // The two sources lie directly on the page and not in a frame of their own. The group makes
    // them exclusive by itself, whatever other radio buttons are put on the page. Its parent is
    // the window, which deletes it.
    auto* sourceGroup = new QButtonGroup(this);
    sourceGroup->addButton(optionStandard_);
    sourceGroup->addButton(optionInherit_);
    // One connection is enough for the pair: choosing either button toggles this one exactly once,
    // on or off. Connecting both would run sourceChanged twice for each switch.
    connect(optionInherit_, &QRadioButton::toggled, this, [this] { sourceChanged(); });

    // The method.
    stageList_ = new QComboBox;
    stageList_->setObjectName(QStringLiteral("ComboNumBells"));
    methodList_ = new QComboBox;
    methodList_->setObjectName(QStringLiteral("ComboMethod"));
    // Keeps room for about 14 characters. The list has no items when this method returns, and
    // without a minimum its width would follow whatever is put in later.
    methodList_->setMinimumContentsLength(14);
    leadsPerCourse_ = new NumberBox(QStringLiteral("UpDownLPC"));
    // The NumberBox carries one object name and the text field inside it another, so each can be
    // found separately. The other number boxes are named in the same way.
    leadsPerCourse_->textBox()->setObjectName(QStringLiteral("TextLPC"));
    // The upper end matches the 22 lead boxes for bobs and for singles in makeCallsTab. Raising
    // one without the other would allow leads that have no box.
    leadsPerCourse_->setRange(1, 22);
    leadsPerCourse_->setValue(1);
    auto* methodGrid = new QGridLayout;
    methodGrid->addWidget(label(QStringLiteral("Stage"), stageList_), 0, 0);
    methodGrid->addWidget(stageList_, 0, 1);
    methodGrid->addWidget(label(QStringLiteral("Method"), methodList_), 1, 0);
    methodGrid->addWidget(methodList_, 1, 1);
    methodGrid->addWidget(label(QStringLiteral("Number of Leads per Course")), 2, 0);
    methodGrid->addWidget(leadsPerCourse_, 2, 1);
    methodFrame_ = frame(QStringLiteral("FrameMethod"), QStringLiteral("Method"), methodGrid);
    // Connected after setValue, so the starting value does not call refreshLeadNumberBoxes. That
    // matters because the lead boxes are made in makeCallsTab and not here.
    connect(leadsPerCourse_, &NumberBox::valueChanged, this, [this] { refreshLeadNumberBoxes(); });

    // The start.
    startStandard_ = radio(QStringLiteral("OptionNormal"), QStringLiteral("&Standard Start"));
    startSnap_ = radio(QStringLiteral("OptionSnap"), QStringLiteral("S&nap Start"));
    startPlaceNotation_ =
        radio(QStringLiteral("OptionPNNumber"), QStringLiteral("Start from &Place Notation"));
    startStandard_->setChecked(true);
    placeNotationStart_ = new NumberBox(QStringLiteral("UpDownPNStart"));
    placeNotationStart_->textBox()->setObjectName(QStringLiteral("TextPNStart"));
    placeNotationStart_->setRange(1, 20);
    placeNotationStart_->setValue(1);
    auto* startLayout = column();
    startLayout->addWidget(startStandard_);
    startLayout->addWidget(startSnap_);
    startLayout->addLayout(row({startPlaceNotation_, placeNotationStart_}));
    startFrame_ = frame(QStringLiteral("FrameStart"), QStringLiteral("Start"), startLayout);
    // All three buttons are connected, and a switch turns one off and another on, so
    // startKindChanged runs twice for each switch. It is given no argument and has to read the
    // buttons itself; the first of the two runs can see a state that is only half changed.
    for (QRadioButton* b : {startStandard_, startSnap_, startPlaceNotation_})
        connect(b, &QRadioButton::toggled, this, [this] { startKindChanged(); });

    // Nine characters are allowed although the default has eight bells.
    startingChange_ = textBox(QStringLiteral("TextStart"), QStringLiteral("12345678"), 9, 9);
    finishingChange_ = textBox(QStringLiteral("TextFinish"), QStringLiteral("12345678"), 9, 9);
    auto* changes = new QGridLayout;
    changes->addWidget(label(QStringLiteral("Starting Change"), startingChange_), 0, 0);
    changes->addWidget(startingChange_, 0, 1);
    changes->addWidget(label(QStringLiteral("Finishing Change"), finishingChange_), 1, 0);
    changes->addWidget(finishingChange_, 1, 1);
    changes->setColumnStretch(2, 1);

    // The opening calls.
    openingCalls_ = textBox(QStringLiteral("TextOpen"), QString(), 40, 30);
    openingCalls_->setToolTip(QStringLiteral("p=Plain, b=Bob, s=Single"));
    openingCalls_->setPlaceholderText(QStringLiteral("p=Plain, b=Bob, s=Single"));
    // textEdited is sent for the user's edits and not for setText, so the correction below does
    // not call this handler again. It also means that text set by the program is not filtered
    // here.
    connect(openingCalls_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Only p, b and s stay; the cursor keeps its place among what is left.
        const QString kept = fromCore(filterOpeningCalls(toCore(typed)));
        // Leaving early when nothing was dropped matters: setText would move the cursor to the end
        // and clear the undo history on every key.
        if (kept == typed) return;
        // Counts the characters dropped to the left of the cursor by filtering that part alone.
        // With "pxb" and the cursor after the x, the left part "px" filters to "p", so 2 - 1 = 1
        // character was dropped and the cursor goes to 2 - 1 = 1, between p and b.
        const int removedBefore =
            openingCalls_->cursorPosition() -
            static_cast<int>(
                filterOpeningCalls(toCore(typed.left(openingCalls_->cursorPosition()))).size());
        // The position must be worked out before setText, which moves the cursor to the end of the
        // new text.
        const int cursor = openingCalls_->cursorPosition() - removedBefore;
        openingCalls_->setText(kept);
        openingCalls_->setCursorPosition(cursor);
    });
    openingFrame_ = frame(QStringLiteral("FrameOpening"), QStringLiteral("Opening Calls"),
                          row({openingCalls_}));

    // Stedman's starts, quick six on the left and slow six on the right.
    const char* const stedmanCaptions[6] = {"&4th Row of Quick Six", "&2nd Row of Quick Six",
                                            "&6th Row of Quick Six", "&1st Row of Slow Six",
                                            "&3rd Row of Slow Six",  "&5th Row of Slow Six"};
    // The group's ids are the indexes 0 to 5, so the checked id is also the index into stedman_
    // and into the captions: 0 to 2 are the quick six, 3 to 5 the slow six.
    stedmanGroup_ = new QButtonGroup(this);
    auto* stedmanGrid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        stedman_[i] = radio(numbered("OptionStedman", i), QString::fromUtf8(stedmanCaptions[i]));
        stedmanGroup_->addButton(stedman_[i], i);
        // Fills the grid downwards, three to a column. Index 4, the 3rd row of the slow six, goes
        // to row 4 % 3 = 1 and column 4 / 3 = 1.
        stedmanGrid->addWidget(stedman_[i], i % 3, i / 3);
    }
    stedman_[0]->setChecked(true);
    stedmanFrame_ =
        frame(QStringLiteral("FrameStedman"), QStringLiteral("Stedman Start"), stedmanGrid);

    // The composition whose opening is inherited.
    openingText_ = new QPlainTextEdit;
    openingText_->setObjectName(QStringLiteral("TextTollmarchCopy"));
    // A fixed-width font keeps the columns of a composition in line, and with wrapping off below a
    // long line stays one line.
    openingText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    openingText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    openingLabel_ = label(QStringLiteral("Composition Editor"), openingText_);
    openingLabel_->setObjectName(QStringLiteral("LabelCompositionEditor"));
    // Four characters allow at most 9999. The 0 is only the starting text; the box itself does not
    // restrict what replaces it.
    inheritChanges_ = textBox(QStringLiteral("TextInheritChanges"), QStringLiteral("0"), 4, 5);
    inheritChangesLabel_ = label(QStringLiteral("Number of Changes to Inherit"), inheritChanges_);

    auto* left = column();
    left->addWidget(optionStandard_);
    left->addWidget(optionInherit_);
    left->addWidget(methodFrame_);
    left->addWidget(startFrame_);
    left->addLayout(changes);
    left->addStretch();
    auto* right = column();
    right->addWidget(openingFrame_);
    right->addWidget(stedmanFrame_);
    right->addWidget(openingLabel_);
    // The stretch of 1 gives the spare height of the right-hand column to the editor, so that it
    // grows with the window while the frames above keep their size.
    right->addWidget(openingText_, 1);
    right->addLayout(row({inheritChangesLabel_, inheritChanges_}));
    auto* layout = new QHBoxLayout;
    layout->setSpacing(10);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    return page("FrameMethodTab", layout);
}

// --- Calls ------------------------------------------------------------------------------------

QWidget* GeneratorWindow::makeCallsTab() {
    // Builds the page that says where calls may fall and how many there may be. Bobs and singles
    // get the same pair of frames, one by position and one by lead number, from two local lambdas
    // that fill the window's arrays. The three strategy buttons report to callingStrategyChanged.
    callingPosition_ =
        radio(QStringLiteral("OptionPOS"), QStringLiteral("Observation Bell Position"));
    callingLead_ = radio(QStringLiteral("OptionLD"), QStringLiteral("Full Lead by Lead Number"));
    // The doubled ampersand in the caption shows as a single one. A lone ampersand would be taken
    // as the mark of a keyboard shortcut and would vanish from the text.
    callingHalfLead_ =
        radio(QStringLiteral("OptionLDHF"), QStringLiteral("Half && Full Lead by Lead Number"));
    callingPosition_->setChecked(true);
    auto* strategy = column();
    strategy->setSpacing(2);
    for (QRadioButton* b : {callingPosition_, callingLead_, callingHalfLead_}) {
        strategy->addWidget(b);
        // A switch sends toggled from the button going off as well as from the one coming on. Only
        // the latter is acted on, so the rule runs once, after the new button is checked. The
        // default was set before this connection and does not trigger it.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) callingStrategyChanged();
        });
    }
    strategy->addStretch();
    auto* strategyFrame =
        frame(QStringLiteral("FrameCalling"), QStringLiteral("Calling Strategy"), strategy);

    // Calls by position: the boxes of a stage that has no such position are disabled.
    const auto positions = [this](std::array<QCheckBox*, 7>& boxes, const char* prefix,
                                  const char* const* captions, const char* frameName,
                                  const QString& title, const char* allName, const char* noneName) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(0);
        for (int i = 0; i < 7; ++i) {
            boxes[i] = check(QString::fromLatin1(prefix) + QLatin1Char(kPositionNameLetters[i]),
                             QString::fromUtf8(captions[i]));
            // Fills downwards, four to a column: indexes 0 to 3 in column 0 and 4 to 6 in column
            // 1. Home, index 6, lands in row 2 of column 1, which leaves row 3 of that column free
            // for the All and None buttons. An eighth position would collide with them.
            grid->addWidget(boxes[i], i % 4, i / 4);
        }
        auto* all = button(QString::fromLatin1(allName), QStringLiteral("All"));
        auto* none = button(QString::fromLatin1(noneName), QStringLiteral("None"));
        grid->addLayout(allNone(all, none), 3, 1);
        // The lambda's parameter is a reference to the window's own array, so the span made here
        // stays valid after this method returns. A local copy of the array would leave the two
        // buttons with a dangling span.
        tickAllOrNone(this, all, none, boxes);
        return frame(QString::fromLatin1(frameName), title, grid);
    };
    bobPositionFrame_ =
        positions(bobPositions_, "CheckBob", kBobPositionCaptions, "FrameBobPos",
                  QStringLiteral("Bobs By Position"), "CommandBobAll", "CommandBobNone");
    singlePositionFrame_ =
        positions(singlePositions_, "CheckSin", kSinglePositionCaptions, "FrameSinPos",
                  QStringLiteral("Singles by Position"), "CommandSinAll", "CommandSinNone");

    // Calls by lead number: boxes 1..22, five to a line.
    const auto leads = [this](std::array<QCheckBox*, 22>& boxes, const char* prefix,
                              const char* frameName, const QString& title, const char* allName,
                              const char* noneName) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(2);
        grid->setVerticalSpacing(0);
        for (int i = 0; i < 22; ++i) {
            // The name counts from 0 and the caption from 1: index 21 is CheckBobld21 for bobs and
            // reads "22". Code that goes from a lead number to the array must subtract 1.
            boxes[i] = check(numbered(prefix, i), QString::number(i + 1));
            // Fills across. Twenty boxes take rows 0 to 3, and the last two, leads 21 and 22, take
            // columns 0 and 1 of row 4.
            grid->addWidget(boxes[i], i / 5, i % 5);
        }
        auto* all = button(QString::fromLatin1(allName), QStringLiteral("All"));
        auto* none = button(QString::fromLatin1(noneName), QStringLiteral("None"));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        buttons->addWidget(all);
        buttons->addWidget(none);
        all->setFixedWidth(48);
        none->setFixedWidth(48);
        // The buttons share row 4 with leads 21 and 22 and span columns 2 to 4, the three cells
        // those two leave free. More than 22 boxes would run into them.
        grid->addLayout(buttons, 4, 2, 1, 3, Qt::AlignRight);
        tickAllOrNone(this, all, none, boxes);
        return frame(QString::fromLatin1(frameName), title, grid);
    };
    bobLeadFrame_ =
        leads(bobLeads_, "CheckBobld", "FrameBobLd", QStringLiteral("Bobs by Lead Number"),
              "CommandBobLdAll", "CommandBobLdNone");
    singleLeadFrame_ =
        leads(singleLeads_, "CheckSinld", "FrameSinLd", QStringLiteral("Singles by Lead Number"),
              "CommandSinLdAll", "CommandSinLdNone");

    // Lead-end types and the order they are tried in.
    threeTypes_ = radio(QStringLiteral("Optionnumcalls1"), QStringLiteral("3 Lead End Types"));
    threeTypes_->setToolTip(QStringLiteral("Use Plain, Bob and Single Lead Ends"));
    twoTypes_ = radio(QStringLiteral("Optionnumcalls0"), QStringLiteral("2 Lead End Types"));
    // Checked before the connection below, so fillBias has not run when this tab is finished and
    // the bias list is still empty. It needs one call from elsewhere, or a change of type, to get
    // its entries.
    threeTypes_->setChecked(true);
    bias_ = new QComboBox;
    bias_->setObjectName(QStringLiteral("ComboBias"));
    bias_->setToolTip(QStringLiteral("Order in which Lead Ends are Used"));
    bias_->setMinimumContentsLength(16);
    // Watching one button of the pair covers both. Going on means three types; going off means the
    // other was chosen, so the list is filled for two.
    connect(threeTypes_, &QRadioButton::toggled, this, [this](bool on) { fillBias(on ? 3 : 2); });
    auto* types = column();
    types->setSpacing(2);
    types->addWidget(threeTypes_);
    types->addWidget(twoTypes_);
    types->addWidget(bias_);
    types->addStretch();
    auto* typesFrame =
        frame(QStringLiteral("FrameLeadEnds"), QStringLiteral("Lead End Types"), types);

    // Limits per part.
    const auto limit = [this](QCheckBox*& box, QLineEdit*& text, const char* boxName,
                              const QString& caption, const char* textName, int characters,
                              const char* frameName, const QString& title) {
        box = check(QString::fromLatin1(boxName), caption);
        text =
            textBox(QString::fromLatin1(textName), QStringLiteral("0"), characters, characters + 1);
        // limitTicksChanged also serves the single targeting box here and the two optimiser boxes
        // in makeConditionsTab. It is not told which box changed, so it has to work from the state
        // of the boxes.
        connect(box, &QCheckBox::toggled, this, [this] { limitTicksChanged(); });
        return frame(QString::fromLatin1(frameName), title, row({box, text}));
    };
    auto* bobsFrame =
        limit(bobsMax_, bobsMaxText_, "CheckBobsMax", QStringLiteral("Maximum Number of Bobs"),
              "TextBobsMax", 3, "FrameBobsLimit", QStringLiteral("Bobs Limit per Part"));
    auto* singlesFrame = limit(singlesMax_, singlesMaxText_, "CheckSinglesMax",
                               QStringLiteral("Maximum Number of Singles"), "TextSinglesMax", 3,
                               "FrameSinglesLimit", QStringLiteral("Singles Limit per Part"));
    auto* splitFrame = limit(splitLeadsMax_, splitLeadsText_, "CheckMaxSplitLeads",
                             QStringLiteral("Maximum Split Leads"), "TextOutofCourse", 4,
                             "FrameSplitLimit", QStringLiteral("Split Tenor Limit per Part"));

    // Where singles may be called.
    singleTarget_ =
        check(QStringLiteral("CheckSingleTarget"), QStringLiteral("Only Call Singles Between"));
    connect(singleTarget_, &QCheckBox::toggled, this, [this] { limitTicksChanged(); });
    auto* windows = new QHBoxLayout;
    windows->setSpacing(4);
    windows->addWidget(singleTarget_);
    // Two windows, each a pair of change numbers with the same index: singleOn_[j] is the box
    // before "And", singleOff_[j] the one after it. The extra space before the second pair keeps
    // the two apart on the one line.
    for (int j = 0; j < 2; ++j) {
        singleOn_[j] = textBox(numbered("TextSingleon", j), QStringLiteral("0"), 5, 6);
        singleOff_[j] = textBox(numbered("TextSingleoff", j), QStringLiteral("0"), 5, 6);
        if (j > 0) windows->addSpacing(12);
        windows->addWidget(singleOn_[j]);
        windows->addWidget(label(QStringLiteral("And")));
        windows->addWidget(singleOff_[j]);
        windows->addWidget(label(QStringLiteral("Changes")));
    }
    windows->addStretch();
    auto* targetFrame =
        frame(QStringLiteral("FrameSingleTarget"), QStringLiteral("Single Targeting"), windows);

    // The strategy and the lead-end types on the left; bobs, then singles, by position above
    // and by lead number below; the limits and the single windows across the foot.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(strategyFrame, 0, 0);
    grid->addWidget(bobPositionFrame_, 0, 1);
    grid->addWidget(singlePositionFrame_, 0, 2);
    grid->addWidget(typesFrame, 1, 0);
    grid->addWidget(bobLeadFrame_, 1, 1);
    grid->addWidget(singleLeadFrame_, 1, 2);
    auto* limits = new QHBoxLayout;
    limits->setSpacing(6);
    limits->addWidget(bobsFrame);
    limits->addWidget(singlesFrame);
    limits->addWidget(splitFrame);
    auto* layout = column();
    layout->addLayout(grid);
    layout->addLayout(limits);
    layout->addWidget(targetFrame);
    layout->addStretch();
    return page("FrameCallsTab", layout);
}

// --- Splicing ---------------------------------------------------------------------------------

QWidget* GeneratorWindow::makeSplicingTab() {
    // Builds the page for spliced methods. Methods go from the available list to the selected list
    // by button or double click, and drags are handled by the block they land on or, outside the
    // blocks, by the frame. The rules themselves are methods of the window, except taking an item
    // out of a block, which is done here.
    splice_ = check(QStringLiteral("CheckSplice"), QStringLiteral("Enable Splicing"));
    connect(splice_, &QCheckBox::toggled, this, [this] { splicingTicked(); });

    availableMethods_ = new QListWidget;
    availableMethods_->setObjectName(QStringLiteral("ListMethods"));
    // The list keeps itself in order as items are added, so a row number says nothing about the
    // order in which methods were put in. Identify a method by its item and not by its row.
    availableMethods_->setSortingEnabled(true);
    // The second argument tells the lists apart: the six blocks pass their index, 0 to 5, and this
    // list passes kSelectedList.
    selectedMethods_ = new SpliceList(QStringLiteral("ListSelected"), SpliceDrag::kSelectedList);
    addMethod_ = button(QStringLiteral("CommandAdd"), QStringLiteral("Add"));
    addMethod_->setToolTip(QStringLiteral("Add a Spliced Method to List"));
    deleteMethod_ = button(QStringLiteral("CommandDelete"), QStringLiteral("Delete"));
    deleteMethod_->setToolTip(QStringLiteral("Remove a Spliced Method from List"));
    clearBlocks_ = button(QStringLiteral("CommandClearBlocks"), QStringLiteral("Clear Blocks"));
    // The Add button and a double click in the available list run the same method, which gets no
    // item and so has to take it from the list. Delete and a double click in the selected list are
    // paired in the same way below.
    connect(addMethod_, &QPushButton::clicked, this, [this] { addSplicedMethod(); });
    connect(availableMethods_, &QListWidget::itemDoubleClicked, this,
            [this] { addSplicedMethod(); });
    connect(deleteMethod_, &QPushButton::clicked, this, [this] { deleteSplicedMethod(); });
    connect(selectedMethods_, &QListWidget::itemDoubleClicked, this,
            [this] { deleteSplicedMethod(); });
    connect(clearBlocks_, &QPushButton::clicked, this, [this] { clearBlocks(); });

    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(6);
    lists->setVerticalSpacing(2);
    lists->addWidget(label(QStringLiteral("Available Methods"), availableMethods_), 0, 0);
    // The two method lists span rows 1 to 4, beside both rows of blocks. The blocks use rows 0 to
    // 3 for their captions and lists, and row 4 is left for the Clear Blocks button.
    lists->addWidget(availableMethods_, 1, 0, 4, 1);
    auto* addDelete = column();
    addDelete->addStretch();
    addDelete->addWidget(addMethod_);
    addDelete->addWidget(deleteMethod_);
    addDelete->addStretch();
    lists->addLayout(addDelete, 1, 1, 4, 1);
    lists->addWidget(label(QStringLiteral("Selected Methods"), selectedMethods_), 0, 2);
    lists->addWidget(selectedMethods_, 1, 2, 4, 1);
    for (int b = 0; b < 6; ++b) {
        blocks_[b] = new SpliceList(numbered("ListBlock", b), b);
        // Three blocks to a line, each with its caption above its list. Block index 4 has its
        // caption in row 2, column 3 + 4 % 3 = 4, and its list in row 3 of the same column.
        const int r = b < 3 ? 0 : 2;
        const int c = 3 + b % 3;
        // The second block's caption has always read "Block2"; kept as users know it.
        lists->addWidget(
            label(b == 1 ? QStringLiteral("Block2") : QStringLiteral("Block %1").arg(b + 1),
                  blocks_[b]),
            r, c);
        lists->addWidget(blocks_[b], r + 1, c);
        // The block's index is captured by value, so each list reports its own number; a reference
        // to the loop variable would be dangling by the time something is dropped. The signal
        // supplies the position in the list and what was dragged.
        connect(blocks_[b], &SpliceList::dropped, this,
                [this, b](int at, const SpliceDrag& drag) { dropOnBlock(b, at, drag); });
        connect(blocks_[b], &QListWidget::itemDoubleClicked, this, [this, b] {
            // A double click takes the item out and selects the one before it.
            QListWidget* list = blocks_[b];
            // Read before the item is taken, because removing it can change the current row. A
            // value of -1 means that no row is current, and nothing is removed.
            const int at = list->currentRow();
            if (at < 0) return;
            // takeItem hands the item over to the caller, so it must be deleted here or it would
            // leak.
            delete list->takeItem(at);
            // Removing row 2 selects row 1. Removing row 0 would give -1, so it is raised to 0,
            // the item that has moved up. An emptied block is left without a selection.
            if (list->count() > 0) list->setCurrentRow(std::max(0, at - 1));
        });
    }
    // The cast is needed because a braced list in a range-based for must have one element type,
    // and selectedMethods_ is a SpliceList pointer.
    for (QListWidget* l : {availableMethods_, static_cast<QListWidget*>(selectedMethods_)})
        l->setMinimumWidth(130);
    lists->setColumnStretch(0, 3);
    lists->setColumnStretch(2, 3);
    // The two method lists and the three block columns share the width 3:3:2:2:2. The column with
    // Add and Delete has no stretch and stays as narrow as its buttons.
    for (int c = 3; c < 6; ++c) lists->setColumnStretch(c, 2);
    lists->addWidget(clearBlocks_, 4, 5, Qt::AlignRight | Qt::AlignBottom);

    // How the methods take turns, and the locks.
    changeMethodEvery_ = new NumberBox(QStringLiteral("UpDownChangeMethodEvery"));
    changeMethodEvery_->textBox()->setObjectName(QStringLiteral("TextChangeSPEvery"));
    // Starts at 1 because a turn of no leads would make no sense; the same goes for the block
    // changes and the solution lock below.
    changeMethodEvery_->setRange(1, 50);
    changeMethodEvery_->setValue(1);
    changeBlockEvery_ = new NumberBox(QStringLiteral("UpDownBlockChange"));
    changeBlockEvery_->textBox()->setObjectName(QStringLiteral("TextChangeBkEvery"));
    changeBlockEvery_->setRange(1, 100);
    changeBlockEvery_->setValue(1);
    lockSplice_ = check(QStringLiteral("CheckLockSplice"),
                        QStringLiteral("Lock Splices Until Length is Reached"));
    lockJump_ = check(QStringLiteral("CheckLockJump"), QStringLiteral("Lock Splices Every"));
    solutionLock_ = new NumberBox(QStringLiteral("UpDownSolutionLock"));
    solutionLock_->textBox()->setObjectName(QStringLiteral("TextSolutionLock"));
    solutionLock_->setRange(1, 100);
    solutionLock_->setValue(10);
    // This tick goes to the same rule as Enable Splicing, so splicingTicked has to take both boxes
    // into account whichever of them was changed.
    connect(lockJump_, &QCheckBox::toggled, this, [this] { splicingTicked(); });
    auto* turns = new QGridLayout;
    turns->setVerticalSpacing(2);
    turns->addWidget(label(QStringLiteral("Change Method Every")), 0, 0);
    turns->addWidget(changeMethodEvery_, 0, 1);
    turns->addWidget(label(QStringLiteral("Lead(s)")), 0, 2);
    turns->addWidget(label(QStringLiteral("Change Block Every")), 1, 0);
    turns->addWidget(changeBlockEvery_, 1, 1);
    turns->addWidget(label(QStringLiteral("Block(s)")), 1, 2);
    turns->addWidget(lockSplice_, 0, 4, 1, 3);
    turns->addWidget(lockJump_, 1, 4);
    turns->addWidget(solutionLock_, 1, 5);
    turns->addWidget(label(QStringLiteral("Solution(s)")), 1, 6);
    // Column 3 holds nothing and serves as the gap between the turns and the locks. The empty
    // column 7 takes the spare width, so the rest stays at the left.
    turns->setColumnMinimumWidth(3, 24);
    turns->setColumnStretch(7, 1);
    for (NumberBox* box : {changeMethodEvery_, changeBlockEvery_, solutionLock_})
        box->setMaximumWidth(70);

    auto* inside = column();
    inside->addLayout(lists, 1);
    inside->addLayout(turns);
    // A SpliceFrame in place of the usual group box, since it reports drops that land outside the
    // blocks. It is therefore not made by frame(), and the same margins are set by hand below.
    spliceFrame_ = new SpliceFrame(QStringLiteral("Splicing Control"));
    spliceFrame_->setObjectName(QStringLiteral("FrameSplicing"));
    inside->setContentsMargins(6, 2, 6, 4);
    spliceFrame_->setLayout(inside);
    connect(spliceFrame_, &SpliceFrame::droppedOutside, this,
            [this](const SpliceDrag& drag) { dropOutsideBlocks(drag); });

    auto* layout = column();
    layout->addWidget(splice_);
    layout->addWidget(spliceFrame_, 1);
    return page("FrameSplicingTab", layout);
}

// --- Length -----------------------------------------------------------------------------------

QWidget* GeneratorWindow::makeLengthTab() {
    // Builds the page for lengths and parts: the limits for one part, the number of parts, the
    // overall length for several parts, and the conditions on part ends. The number of parts and
    // the changes per lead are both connected to rules of the window.
    minChanges_ = textBox(QStringLiteral("TextCGminchanges"), QStringLiteral("1"), 5, 6);
    maxChanges_ = textBox(QStringLiteral("TextCGmaxchanges"), QStringLiteral("720"), 5, 6);
    auto* onePart = new QHBoxLayout;
    onePart->setSpacing(4);
    onePart->addWidget(label(QStringLiteral("Minimum"), minChanges_));
    onePart->addWidget(minChanges_);
    onePart->addSpacing(12);
    onePart->addWidget(label(QStringLiteral("Maximum"), maxChanges_));
    onePart->addWidget(maxChanges_);
    onePart->addStretch();
    auto* onePartFrame = frame(QStringLiteral("FrameOnePart"),
                               QStringLiteral("Number of Changes for 1 Part"), onePart);

    auto* partsGrid = new QGridLayout;
    partsGrid->setVerticalSpacing(0);
    auto* partsGroup = new QButtonGroup(this);
    for (int k = 0; k < 8; ++k) {
        parts_[k] = radio(numbered("OptionParts", k), QStringLiteral("%1 Part").arg(k + 1));
        // The group's ids are k, from 0 to 7, while the caption and the argument of partsChanged
        // are the real number of parts, k + 1. The button with id 5 reads "6 Part" and stands in
        // row 1, column 1.
        partsGroup->addButton(parts_[k], k);
        partsGrid->addWidget(parts_[k], k / 4, k % 4);
        connect(parts_[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on) partsChanged(k + 1);
        });
    }
    parts_[0]->setChecked(true);
    auto* partsFrame = frame(QStringLiteral("FrameParts"), QStringLiteral("Parts"), partsGrid);

    totals_ = new QComboBox;
    totals_->setObjectName(QStringLiteral("ComboPartchanges"));
    totals_->setToolTip(QStringLiteral("Mulitpart Overall Length"));
    totals_->setMinimumContentsLength(6);
    changesPerLead_ = new QComboBox;
    changesPerLead_->setObjectName(QStringLiteral("ComboChangesPerLead"));
    changesPerLead_->setMinimumContentsLength(4);
    // Even numbers only, twenty of them, so entry i stands for 2 * (i + 1) changes: entry 15 is
    // 32. Convert between index and value with that in mind.
    for (int c = 2; c <= 40; c += 2) changesPerLead_->addItem(QString::number(c));
    // Connected only after the list is filled. The first item added to an empty combo box becomes
    // the current one and sends currentIndexChanged, which would otherwise call refreshTotals
    // during building.
    connect(changesPerLead_, &QComboBox::currentIndexChanged, this,
            [this] { refreshTotals(true); });
    auto* lengths = new QGridLayout;
    lengths->setVerticalSpacing(2);
    lengths->addWidget(label(QStringLiteral("Number of Changes for 2-8 Parts"), totals_), 0, 0);
    lengths->addWidget(totals_, 0, 1);
    lengths->addWidget(label(QStringLiteral("Number of Changes per Lead"), changesPerLead_), 1, 0);
    lengths->addWidget(changesPerLead_, 1, 1);
    lengths->setColumnStretch(2, 1);

    fixBells_ = radio(QStringLiteral("OptionFixBells"), QStringLiteral("Fix Individual Bells"));
    partialPartEnd_ = radio(QStringLiteral("OptionPartialPE"), QStringLiteral("Partial Part End"));
    fixBells_->setChecked(true);
    // The two rules are a pair in one frame, so watching this button catches a switch in either
    // direction and runs partEndRuleChanged once.
    connect(fixBells_, &QRadioButton::toggled, this, [this] { partEndRuleChanged(); });
    auto* bells = new QHBoxLayout;
    bells->setSpacing(2);
    bells->addSpacing(20);
    for (int i = 0; i < 8; ++i) {
        fixedBells_[i] = check(numbered("CheckFixed", i), QString::number(i + 1));
        bells->addWidget(fixedBells_[i]);
    }
    bells->addStretch();
    // Makes one line of three alternative part ends with "OR" between them and stores the boxes in
    // the array it is given. It is used once for starts and once for endings, with names such as
    // TextPEStart0 to TextPEStart2. Each box takes up to eight characters.
    const auto partEnds = [](std::array<QLineEdit*, 3>& texts, const char* name) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addSpacing(20);
        for (int j = 0; j < 3; ++j) {
            texts[j] = textBox(numbered(name, j), QString(), 8, 9);
            if (j > 0) line->addWidget(label(QStringLiteral("OR")));
            line->addWidget(texts[j]);
        }
        line->addStretch();
        return line;
    };
    auto* partEndLayout = column();
    partEndLayout->setSpacing(2);
    partEndLayout->addWidget(fixBells_);
    partEndLayout->addLayout(bells);
    partEndLayout->addWidget(partialPartEnd_);
    auto* startingLabel = label(QStringLiteral("Part Ends Starting with"));
    auto* endingLabel = label(QStringLiteral("Part Ends Ending with"));
    auto* partial = new QGridLayout;
    partial->setVerticalSpacing(2);
    partial->addWidget(startingLabel, 0, 0);
    partial->addLayout(partEnds(partEndsStarting_, "TextPEStart"), 0, 1);
    partial->addWidget(endingLabel, 1, 0);
    partial->addLayout(partEnds(partEndsEnding_, "TextPEEnd"), 1, 1);
    // A fixed minimum for the label column leaves the same room for both captions, so that the two
    // lines of boxes begin at the same place.
    partial->setColumnMinimumWidth(0, 150);
    partial->setContentsMargins(20, 0, 0, 0);
    partEndLayout->addLayout(partial);
    fixedBellsFrame_ =
        frame(QStringLiteral("FrameFixedBells"),
              QStringLiteral("Fixed Bells for 2-8 Part Compositions"), partEndLayout);

    auto* layout = column();
    layout->setSpacing(6);
    layout->addWidget(onePartFrame);
    layout->addWidget(partsFrame);
    layout->addLayout(lengths);
    layout->addWidget(fixedBellsFrame_);
    layout->addStretch();
    // The stretch beside the column keeps the frames at their natural width at the left when the
    // window is wide.
    auto* outer = new QHBoxLayout;
    outer->addLayout(layout);
    outer->addStretch();
    return page("FrameLengthTab", outer);
}

// --- Conditions -------------------------------------------------------------------------------

QWidget* GeneratorWindow::makeConditionsTab() {
    // When the search stops.
    stopSolutions_ =
        radio(QStringLiteral("OptionSolutions"), QStringLiteral("Number of Solutions"));
    stopFailures_ = radio(QStringLiteral("OptionFailures"), QStringLiteral("Number of Failures"));
    stopSolutions_->setChecked(true);
    solutions_ = textBox(QStringLiteral("TextSolutions"), QStringLiteral("1000"), 4, 5);
    // Ten characters may be typed although about seven show. Ten digits go beyond a 32-bit signed
    // integer, whose largest value is 2147483647, so the conversion has to reckon with entries
    // such as 9999999999.
    failures_ = textBox(QStringLiteral("TextFailures"), QStringLiteral("100000"), 10, 7);
    connect(failures_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The present limit is passed in with the text, so the conversion has the earlier value at
        // hand when the text is empty or only half typed. The default text was set before the
        // connection, so failureLimit_ is untouched until an edit; its initial value should agree
        // with that text.
        failureLimit_ = failureLimitFromText(toCore(text), failureLimit_);
    });
    auto* stopGrid = new QGridLayout;
    stopGrid->setVerticalSpacing(2);
    stopGrid->addWidget(stopSolutions_, 0, 0);
    stopGrid->addWidget(solutions_, 0, 1);
    stopGrid->addWidget(stopFailures_, 1, 0);
    stopGrid->addWidget(failures_, 1, 1);
    auto* stopFrame = frame(QStringLiteral("FrameStop"), QStringLiteral("Stop After"), stopGrid);

    // User rows.
    auto* ending = new QGridLayout;
    ending->setVerticalSpacing(0);
    ending->setHorizontalSpacing(4);
    // The row text, Count and Exclude with the same index j belong together. The two ticks are
    // plain check boxes, so neither clears the other and both can be on at once.
    for (int j = 0; j < 8; ++j) {
        rowsEnd_[j] = textBox(numbered("TextRowsEnd", j), QString(), 8, 8);
        rowsEndCount_[j] = check(numbered("CheckCount", j), QStringLiteral("Count"));
        rowsEndExclude_[j] = check(numbered("CheckMiss", j), QStringLiteral("Exclude"));
        ending->addWidget(rowsEnd_[j], j, 0);
        ending->addWidget(rowsEndCount_[j], j, 1);
        ending->addWidget(rowsEndExclude_[j], j, 2);
    }
    auto* endingFrame = frame(QStringLiteral("FrameRowsEnd"),
                              QStringLiteral("Complete Rows or Rows Ending With"), ending);
    auto* beginning = new QGridLayout;
    beginning->setVerticalSpacing(0);
    beginning->setHorizontalSpacing(4);
    // Same arrangement as the endings above, but with two lines and names of its own, such as
    // CheckBCount0, so that the two groups do not clash.
    for (int j = 0; j < 2; ++j) {
        rowsBegin_[j] = textBox(numbered("TextRowsBegin", j), QString(), 8, 8);
        rowsBegin_[j]->setToolTip(QStringLiteral("Enter bell numbers or x for any bell"));
        rowsBeginCount_[j] = check(numbered("CheckBCount", j), QStringLiteral("Count"));
        rowsBeginExclude_[j] = check(numbered("CheckBMiss", j), QStringLiteral("Exclude"));
        beginning->addWidget(rowsBegin_[j], j, 0);
        beginning->addWidget(rowsBeginCount_[j], j, 1);
        beginning->addWidget(rowsBeginExclude_[j], j, 2);
    }
    auto* beginningFrame = frame(QStringLiteral("FrameRowsBegin"),
                                 QStringLiteral("Rows Beginning With or Partial Rows"), beginning);

    // How compositions are written, and which are listed.
    outputHeadings_ = radio(QStringLiteral("OptionOutputStd"), QStringLiteral("Column Headings"));
    outputPartEnds_ = radio(QStringLiteral("OptionOutputVerb"), QStringLiteral("All Part Ends"));
    outputHeadings_->setChecked(true);
    fullNames_ = check(QStringLiteral("CheckFullNames"), QStringLiteral("Full Splice Names"));
    auto* outputLayout = column();
    outputLayout->setSpacing(0);
    outputLayout->addWidget(outputHeadings_);
    outputLayout->addWidget(outputPartEnds_);
    outputLayout->addWidget(fullNames_);
    auto* outputFrame =
        frame(QStringLiteral("FrameOutput"), QStringLiteral("Output"), outputLayout);

    increasingLengths_ =
        check(QStringLiteral("CheckIncLength"), QStringLiteral("Increasing Lengths"));
    lengthAll_ = radio(QStringLiteral("OptionLengthAll"), QStringLiteral("All Lengths"));
    lengthEven_ = radio(QStringLiteral("OptionLengthEven"), QStringLiteral("Even Lengths"));
    lengthOdd_ = radio(QStringLiteral("OptionLengthOdd"), QStringLiteral("Odd Lengths"));
    lengthAll_->setChecked(true);
    snapFinish_ = check(QStringLiteral("CheckSnapFinish"), QStringLiteral("Snap Finish"));
    // On by default, like Allow Rotations below. The other check boxes on this tab start off.
    snapFinish_->setChecked(true);
    rotate_ = check(QStringLiteral("CheckRotate"), QStringLiteral("Allow Rotations"));
    rotate_->setChecked(true);
    auto* lengthGrid = new QGridLayout;
    lengthGrid->setVerticalSpacing(0);
    lengthGrid->addWidget(lengthAll_, 0, 0);
    lengthGrid->addWidget(increasingLengths_, 0, 1);
    lengthGrid->addWidget(lengthEven_, 1, 0);
    lengthGrid->addWidget(snapFinish_, 1, 1);
    lengthGrid->addWidget(lengthOdd_, 2, 0);
    lengthGrid->addWidget(rotate_, 2, 1);
    auto* lengthFrame =
        frame(QStringLiteral("FrameLengths"), QStringLiteral("Lengths"), lengthGrid);

    // The criterion.
    const char* const criterionNames[7] = {"OptionMinCRUs",    "OptionIncCRUs", "OptionIncUserRows",
                                           "OptionIncBoth",    "OptionMinUser", "OptionMinSplit",
                                           "OptionBestBalance"};
    const char* const criterionCaptions[7] = {
        "Minimum CRUs",         "Increasing CRUs",
        "Increasing User Rows", "Increasing CRUs && User Rows",
        "Minimum User Rows",    "Minimise Split Tenors",
        "Best Method Balance"};
    auto* criterionLayout = column();
    criterionLayout->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        criteria_[i] =
            radio(QString::fromLatin1(criterionNames[i]), QString::fromUtf8(criterionCaptions[i]));
        criterionLayout->addWidget(criteria_[i]);
        // Reacts only to the button that comes on, so a change of criterion runs the rule once and
        // not also for the button that goes off.
        connect(criteria_[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) criterionChanged();
        });
    }
    criteria_[0]->setChecked(true);
    criterionLimitText_ = textBox(QStringLiteral("TextMinCRUs"), QStringLiteral("0"), 4, 4);
    criterionLimitText_->setToolTip(QStringLiteral("Minimum Limit for CRUs or User Rows "));
    criterionSpreadText_ = textBox(QStringLiteral("TextSpread"), QStringLiteral("0"), 4, 4);
    // Works like the failure limit above: the number kept so far goes in with the new text and the
    // result replaces it. These are textChanged signals, so text set by the program updates the
    // stored limit and spread as well as typing does.
    connect(criterionLimitText_, &QLineEdit::textChanged, this, [this](const QString& text) {
        criterionLimit_ = criterionLimitFromText(toCore(text), criterionLimit_);
    });
    connect(criterionSpreadText_, &QLineEdit::textChanged, this, [this](const QString& text) {
        criterionSpread_ = criterionSpreadFromText(toCore(text), criterionSpread_);
    });
    criterionLayout->addLayout(
        row({label(QStringLiteral("Limit"), criterionLimitText_), criterionLimitText_,
             label(QStringLiteral("Spread"), criterionSpreadText_), criterionSpreadText_}));
    auto* criterionFrame = frame(QStringLiteral("FrameCRU"),
                                 QStringLiteral("CRU and User Rows Control"), criterionLayout);

    // Rows every listed touch must have.
    queens_ = check(QStringLiteral("CheckQueens"), QStringLiteral("Queens"));
    tittums_ = check(QStringLiteral("CheckTittums"), QStringLiteral("Tittums"));
    whittingtons_ = check(QStringLiteral("CheckWhitt"), QStringLiteral("Whittingtons"));
    backRounds_ = check(QStringLiteral("CheckBackr"), QStringLiteral("Back Rounds"));
    crossedTenors_ = check(QStringLiteral("CheckCross"),
                           QStringLiteral("No Crossed Tenors at Backstroke (65s or 87s)"));
    auto* musicGrid = new QGridLayout;
    musicGrid->setVerticalSpacing(0);
    musicGrid->addWidget(queens_, 0, 0);
    musicGrid->addWidget(tittums_, 0, 1);
    musicGrid->addWidget(whittingtons_, 0, 2);
    musicGrid->addWidget(backRounds_, 0, 3);
    // Spans all four columns because of its long caption; in a single cell it would push the short
    // boxes above it apart.
    musicGrid->addWidget(crossedTenors_, 1, 0, 1, 4);
    auto* musicFrame =
        frame(QStringLiteral("FrameMusic"), QStringLiteral("Required Musical Rows"), musicGrid);

    // The optimised search.
    optimised_ = check(QStringLiteral("CheckOptimised"), QStringLiteral("Optimised Search"));
    optimiseSlider_ = new QSlider(Qt::Horizontal);
    optimiseSlider_->setObjectName(QStringLiteral("SliderOptimise"));
    // The slider grows from left to right, so 1 is the end labelled Coarse and 10 the end labelled
    // Fine.
    optimiseSlider_->setRange(1, 10);
    optimiseSlider_->setValue(5);
    // Qt's default page step is 10, so a click beside the handle would jump across the whole range
    // of 1 to 10. With 1 it moves a single step.
    optimiseSlider_->setPageStep(1);
    optimiseSlider_->setTickPosition(QSlider::TicksBelow);
    optimiseSlider_->setMinimumWidth(90);
    optimiserStop_ = check(QStringLiteral("Checkoptimserstop"), QStringLiteral("Turn Off After"));
    optimiserStopAfter_ = new NumberBox(QStringLiteral("UpDownOptimserstop"));
    optimiserStopAfter_->textBox()->setObjectName(QStringLiteral("TextOptimiserstop"));
    // Zero is allowed here, unlike in the window's other number boxes, which start at 1.
    optimiserStopAfter_->setRange(0, 500);
    optimiserStopAfter_->setValue(1);
    optimiserStopAfter_->setMaximumWidth(70);
    // Both optimiser ticks use the rule that also serves the limits on the Calls tab, so a change
    // to limitTicksChanged affects both tabs.
    connect(optimised_, &QCheckBox::toggled, this, [this] { limitTicksChanged(); });
    connect(optimiserStop_, &QCheckBox::toggled, this, [this] { limitTicksChanged(); });
    auto* searchLayout = new QGridLayout;
    searchLayout->setVerticalSpacing(2);
    searchLayout->addWidget(optimised_, 0, 0, 1, 3);
    searchLayout->addWidget(label(QStringLiteral("Coarse")), 1, 0);
    searchLayout->addWidget(optimiseSlider_, 1, 1);
    searchLayout->addWidget(label(QStringLiteral("Fine")), 1, 2);
    searchLayout->addLayout(
        row({optimiserStop_, optimiserStopAfter_, label(QStringLiteral("Solutions"))}), 2, 0, 1, 3);
    auto* searchFrame =
        frame(QStringLiteral("FrameSearch"), QStringLiteral("Search Pattern"), searchLayout);

    // User rows on the left; the criterion with the stop condition, and the output with the
    // lengths and the search pattern, beside them; the required rows across the foot.
    auto* first = column();
    first->addWidget(endingFrame);
    first->addWidget(beginningFrame);
    first->addStretch();
    auto* second = column();
    second->addWidget(criterionFrame);
    second->addWidget(stopFrame);
    second->addStretch();
    auto* third = column();
    third->addWidget(outputFrame);
    third->addWidget(lengthFrame);
    third->addWidget(searchFrame);
    third->addStretch();
    auto* layout = new QGridLayout;
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(4);
    // The user rows take the full height of the page, over rows 0 and 1. The music frame sits in
    // row 1 under the other two columns, and row 0 gets the spare height, so the music frame stays
    // at the bottom.
    layout->addLayout(first, 0, 0, 2, 1);
    layout->addLayout(second, 0, 1);
    layout->addLayout(third, 0, 2);
    layout->addWidget(musicFrame, 1, 1, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(2, 1);
    return page("FrameConditionsTab", layout);
}

// --- Generate ---------------------------------------------------------------------------------

QWidget* GeneratorWindow::makeGenerateTab() {
    // Builds the page with the results: the list of compositions, the text of the chosen one and
    // the buttons that run the search and pass its results on. Choosing a row is what shows a
    // composition; the buttons only call methods of the window.
    listing_ = new QListWidget;
    listing_->setObjectName(QStringLiteral("ListCompositions"));
    listing_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(listing_, &QListWidget::currentRowChanged, this, [this](int at) {
        // Rows count from 0 and compositions from 1, so row 0 shows composition 1. The row is -1
        // when nothing is current, for example after the list is cleared, and is then ignored. The
        // signal is sent for changes made by the program too, not only for clicks.
        if (at >= 0) showComposition(at + 1);
    });
    output_ = new QPlainTextEdit;
    output_->setObjectName(QStringLiteral("TextOutput"));
    output_->setReadOnly(true);
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Scroll bars that are there all the time keep the visible area the same size from one
    // composition to the next.
    output_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    generateButton_ = button(QStringLiteral("CommandCGgo"), QStringLiteral("&Generate"));
    stopButton_ = button(QStringLiteral("CommandCGStop"), QStringLiteral("&Stop"));
    // Makes Enter stand for Stop in a dialog. It works together with button(), which turns
    // auto-default off, so that focus on another button does not take Enter away from this one.
    stopButton_->setDefault(true);
    copyButton_ = button(QStringLiteral("CommandExpand"), QStringLiteral("Copy to &Editor"));
    saveAllButton_ = button(QStringLiteral("CommandSaveAll"), QStringLiteral("Save &All"));
    // Copy and Save All start disabled, since at this point there is no composition to copy or
    // save. Whatever adds results has to enable them.
    copyButton_->setEnabled(false);
    saveAllButton_->setEnabled(false);
    connect(generateButton_, &QPushButton::clicked, this, [this] { generate(); });
    connect(stopButton_, &QPushButton::clicked, this, [this] { stop(); });
    connect(copyButton_, &QPushButton::clicked, this, [this] { copyToEditor(); });
    connect(saveAllButton_, &QPushButton::clicked, this, [this] { saveAll(); });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    grid->addWidget(label(QStringLiteral("Composition Listing"), listing_), 0, 0);
    grid->addWidget(listing_, 1, 0);
    grid->addWidget(label(QStringLiteral("Selected Composition"), output_), 0, 1);
    grid->addWidget(output_, 1, 1);
    // The listing and the composition share the width 2:3, and the stretch given to the grid below
    // leaves the spare height to these two and not to the buttons.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (QPushButton* b : {generateButton_, stopButton_, copyButton_, saveAllButton_}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = column();
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    return page("FrameGenerateTab", layout);
}

void GeneratorWindow::makeStatusBar(QWidget* holder) {
    auto* bar = new QStatusBar(holder);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // These texts also set the panel widths, so each number is padded with zeros to the digits it
    // is expected to reach. A longer number makes its panel widen when it is shown.
    const char* const initial[5] = {"Max Changes 00000", "Solutions 0000", "Failures 0000000000",
                                    "CRUs 000", ""};
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(QString::fromLatin1(initial[i]));
        // Names count from 1 and the array from 0: panels_[0] is StatusBar1Panel1.
        panels_[i]->setObjectName(numbered("StatusBar1Panel", i + 1));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i < 4) {
            // Each panel is as wide as its widest text, so the panels do not jump about as
            // the numbers change.
            const QFontMetrics metrics(panels_[i]->font());
            // The extra 8 pixels leave room for the sunken edge and a little air around the text.
            panels_[i]->setMinimumWidth(metrics.horizontalAdvance(panels_[i]->text()) + 8);
        }
        // The fifth panel begins empty, so no width can be measured for it; it gets the stretch
        // instead and fills the rest of the bar.
        bar->addWidget(panels_[i], i == 4 ? 1 : 0);
    }
    // The holder must already have its layout when this is called, because layout() returns null
    // without one. The bar is added after whatever is in the layout so far, so the call belongs
    // after the window's main contents.
    holder->layout()->addWidget(bar);
}

} // namespace tollmarch
