/*
 * Runs a search for bell-ringing compositions from a tabbed settings window and shows what it
 * finds. A change in one control passes through small rule methods that enable, refill or reset
 * the controls depending on it; these rules do nothing until load() sets ready_. generate() copies
 * the controls into one record and runs the search on the window's own thread, while the generator
 * reports back through the listener methods, which fill the listing and status panels. As events
 * are let through during the search, other handlers can run in the middle of it, so running() and
 * closePending_ decide what they may do.
 */
#include "shell/GeneratorWindow.h"
#include "shell/QtPlatform.h"

#include "core/Method.h"
#include "core/Stage.h"
#include "language/Parser.h"
#include "language/ParserText.h"
#include "shell/EditorWindow.h"
#include "shell/Icons.h"
#include "shell/NumberBox.h"
#include "shell/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tollmarch {

namespace {

// The window's size. Its height is the one the generator has always had; its width gives
// every tab room without scrolling.
constexpr double kWidthTwips = 12000;
constexpr double kHeightTwips = 6735;

// How often a running search lets the window's events through, at most.
constexpr int kPumpIntervalMs = 10;

// The progress panels are brought up to date this often while a run lasts.
constexpr int kProgressIntervalMs = 250;

// The calling positions of the position boxes, in their order (for singles "I" is Thirds).
constexpr const char* kPositionLetters = "BIFVMWH";
// Indices of 'V' and 'M' in kPositionLetters, and so also of their boxes in bobPositions_ and
// singlePositions_. The letters, these two numbers and the order of the boxes must change
// together.
constexpr int kFifths = 3;
constexpr int kMiddle = 4;

// Text from the generator (CR LF line ends) for a text box.
QString forTextBox(std::string_view coreText) {
    QString text = fromCore(coreText);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// A length box: its number rounded, 0 when it holds none.
int lengthFrom(const QLineEdit* box) {
    const auto v = numberValue(toCore(box->text().trimmed()));
    if (!v) return 0;
    // The clamp works on the double before the cast, so a huge entry cannot overflow the int:
    // 250000 becomes 99999 and -5 becomes 0.
    return static_cast<int>(std::clamp(roundHalfEven(*v), 0.0, 99999.0));
}

// List items show names in title case, while the settings record carries them in lower case, the
// form methodName_ has too.
std::string lowerName(const QString& name) {
    return toCore(name.toLower());
}

} // namespace

// The first call gets through because the timer is not valid yet. The timer restarts before the
// events are dispatched, so a call made from inside one of their handlers within the interval
// returns at once instead of dispatching again.
void GeneratorEventPump::pumpEvents() {
    if (sinceLast_.isValid() && sinceLast_.elapsed() < kPumpIntervalMs) return;
    sinceLast_.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A service left null is replaced by an object the window owns. The references dialogs_, clock_
// and errors_ bind to those objects, so the owned ones must be declared before them in the class:
// members are initialised in the order of declaration, not of this list. generator_ is given
// errors_, pump_ and clock_ and is therefore declared after all three, which also means it is
// destroyed before them.
GeneratorWindow::GeneratorWindow(const PermutationTables& tables, GeneratorServices services,
                                 QWidget* parent)
    : ChildWindow(QStringLiteral("frmCompGen"), QString::fromLatin1(kCaption), Closing::ByUser,
                  parent),
      ownDialogs_(services.dialogs ? nullptr : std::make_unique<QtUserDialogs>()),
      ownErrors_(services.errors ? nullptr : std::make_unique<MessageBoxErrorSink>(this)),
      dialogs_(services.dialogs ? *services.dialogs : *ownDialogs_), editor_(services.editor),
      busy_(std::move(services.busy)), clock_(services.clock ? *services.clock : ownClock_),
      errors_(services.errors ? *services.errors : *ownErrors_),
      generator_(std::make_unique<Generator>(tables, errors_, pump_, clock_)) {
    setWindowIcon(toolIcon(QStringLiteral("Comp")));
    // A fixed size, and no maximize box.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    generator_->setListener(this);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    // The order matters beyond the captions below: setSettingsEnabled() disables pages 0 to 4 for
    // a run and leaves page 5, which must stay usable so that Stop can be pressed.
    pages_ = {makeMethodTab(), makeCallsTab(),      makeSplicingTab(),
              makeLengthTab(), makeConditionsTab(), makeGenerateTab()};
    const char* const captions[6] = {"&Method", "&Calls",      "&Splicing",
                                     "&Length", "C&onditions", "&Generate!"};
    for (int i = 0; i < 6; ++i) tabs_->addTab(pages_[i], QString::fromLatin1(captions[i]));

    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_, 1);
    makeStatusBar(holder);
    setWidget(holder);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressIntervalMs);
    connect(progressTimer_, &QTimer::timeout, this, [this] { progressTick(); });

    // These connections are made before the lists are filled, so load() has to block signals or
    // rely on the rules being harmless when repeated.
    connect(stageList_, &QComboBox::currentIndexChanged, this, [this] { stageChanged(); });
    connect(methodList_, &QComboBox::currentIndexChanged, this, [this] { methodChanged(); });
    // The limit is worked out at each edit, with the previous limit handed in beside the new text.
    // settings() then reads bobsLimit_ and not the box, so text put in the box must reach this
    // handler to count.
    connect(bobsMaxText_, &QLineEdit::textChanged, this, [this](const QString& text) {
        bobsLimit_ = callLimitFromText(toCore(text), bobsLimit_);
    });
    connect(singlesMaxText_, &QLineEdit::textChanged, this, [this](const QString& text) {
        singlesLimit_ = callLimitFromText(toCore(text), singlesLimit_);
    });

    // Comes after every tab, the status bar and the timer exist, because the rules it runs touch
    // controls on several tabs at once.
    load();

    const Twips twips = Twips::forWidget(this);
    setFixedSize(twips.toPixels(kWidthTwips), twips.toPixels(kHeightTwips));
}

GeneratorWindow::~GeneratorWindow() {
    // Detaches the window while it is still whole; generator_ itself lives on until the members
    // are destroyed after this body.
    generator_->setListener(nullptr);
}

// --- loading --------------------------------------------------------------------------------

void GeneratorWindow::load() {
    // Must come first: each rule called below returns immediately while this is false, and the
    // controls would keep the state they were built with.
    ready_ = true;
    progressTimer_->stop();
    panels_[4]->clear();
    tabs_->setCurrentIndex(0);
    fillBias(3);
    {
        // Adding the first item to an empty combo box changes its current index, which would run
        // stageChanged() with the list half filled. The stage is taken up once, by sourceChanged()
        // below.
        const QSignalBlocker quiet(stageList_);
        for (int stage = 6; stage <= 8; ++stage)
            stageList_->addItem(fromCore(generatorStageName(stage)));
        stageList_->setCurrentIndex(0);
    }
    changesPerLead_->setCurrentIndex(0);
    solutions_->setText(QString::number(kMaxSolutions));
    stopFailures_->setEnabled(false);
    // Every rule once, so that each control starts as its settings say: the source brings
    // in the stage, the method and the calling strategy.
    sourceChanged();
    // Follows sourceChanged() because the totals depend on leadLength_, which is known only once a
    // method has been looked up.
    partsChanged(1);
    partEndRuleChanged();
    startKindChanged();
    limitTicksChanged();
    criterionChanged();
}

// --- the enabling rules ------------------------------------------------------------------------

int GeneratorWindow::stageIndex() const {
    // A combo box without a selection reports -1; that counts as the first entry, so the stage is
    // then 6.
    return std::max(0, stageList_->currentIndex());
}

int GeneratorWindow::generatorStage() const {
    // Relies on load() adding the stages in the order 6, 7, 8: index 2 gives stage 8.
    return stageIndex() + 6;
}

bool GeneratorWindow::inheritsOpening() const {
    return optionInherit_->isChecked();
}

bool GeneratorWindow::isStedman() const {
    return methodName_ == QLatin1String("stedman");
}

int GeneratorWindow::partsChosen() const {
    // Button k stands for k + 1 parts, so parts_[2] means three. With no button ticked the answer
    // is one part.
    for (int k = 0; k < 8; ++k)
        if (parts_[k]->isChecked()) return k + 1;
    return 1;
}

void GeneratorWindow::stageChanged() {
    if (!ready_) return;
    const int stage = generatorStage();
    const bool inherit = inheritsOpening();
    // While the opening is inherited only the splicing lists follow the stage, and stage_ keeps
    // its old value. When the user goes back to the options, sourceChanged() calls this again and
    // the comparison below then notices a stage picked in the meantime.
    if (!inherit) {
        // A new stage starts from its first method; the same stage keeps the method chosen.
        const bool changed = stage != stage_;
        const QString kept = changed ? QString() : methodList_->currentText();
        stage_ = stage;
        {
            // Without the blocker, clearing and refilling the list would call methodChanged(),
            // which puts the number of parts back to one even when the method stays the same.
            const QSignalBlocker quiet(methodList_);
            methodList_->clear();
            for (const std::string& name : generatorMethodNames(stage))
                methodList_->addItem(fromCore(titleCase(name)));
            // findText() gives -1 for a name not in the list, and for the empty name used after a
            // change of stage; either way the first method is chosen.
            methodList_->setCurrentIndex(std::max(0, methodList_->findText(kept)));
        }
        methodName_ = methodList_->currentText().toLower();
        // Must run before refreshTotals(), which needs the lead length of the new method.
        methodSelection();
        refreshTotals(false);
        if (fixBells_->isChecked())
            for (int i = 0; i < 8; ++i) fixedBells_[i]->setEnabled(i < stage);
        // Fifths exist on 8 bells only, Middle on 7 and 8; split tenors only on 8.
        for (auto* boxes : {&bobPositions_, &singlePositions_}) {
            (*boxes)[kFifths]->setEnabled(stage == 8);
            (*boxes)[kMiddle]->setEnabled(stage >= 7);
        }
        splitLeadsMax_->setEnabled(stage == 8);
        splitLeadsText_->setEnabled(stage == 8 && splitLeadsMax_->isChecked());
    }
    // Selected methods of another stage cannot be spliced.
    fillSpliceLists(stage != spliceStage_);
    // Recorded separately from stage_, since the splicing lists are refilled for an inherited
    // opening too, when stage_ is left alone.
    spliceStage_ = stage;
}

void GeneratorWindow::methodChanged() {
    if (!ready_) return;
    // A new method during a search would reset the parts and totals, so the change is not followed
    // up while one runs.
    if (running()) return;
    methodName_ = methodList_->currentText().toLower();
    methodSelection();
    parts_[0]->setChecked(true);
    // Called directly because setChecked() emits nothing when one part was already chosen, and the
    // totals must be rebuilt for the new lead length in that case too.
    partsChanged(1);
    refreshTotals(false);
}

void GeneratorWindow::methodSelection() {
    if (!ready_) return;
    if (inheritsOpening()) return;
    const bool stedman = isStedman();
    // Stedman has no half-lead calls: a touch of sixes is called by whole six-ends.
    if (stedman && callingHalfLead_->isChecked()) callingLead_->setChecked(true);
    callingHalfLead_->setEnabled(!stedman);
    stedmanFrame_->setEnabled(stedman);
    const auto& methods = builtInMethods();
    const std::string name = toCore(methodName_);
    // Records are numbered from 1 and searched from the highest down, so if two share a name and
    // stage the higher one is used. When none matches, the leads per course and leadLength_ keep
    // their earlier values.
    for (int r = kBuiltInMethodCount; r >= 1; --r) {
        const MethodRecord& m = methods[static_cast<std::size_t>(r)];
        if (m.name != name || m.stage != stage_) continue;
        // A record whose leadsPerCourse is 9999 supplies savedLeadsPerCourse instead. The clamp
        // below keeps the result within the 22 lead-number boxes of each kind.
        const int lpc = m.leadsPerCourse == 9999 ? m.savedLeadsPerCourse : m.leadsPerCourse;
        leadsPerCourse_->setValue(std::clamp(lpc, 1, 22));
        leadLength_ = m.leadLength;
        break;
    }
    refreshLeadNumberBoxes();
}

void GeneratorWindow::refreshTotals(bool force) {
    if (!ready_) return;
    const std::vector<int> totals =
        totalsList(partsChosen(), generatorStage(), leadLength_, inheritsOpening(),
                   changesPerLead_->currentText().toInt());
    QStringList texts;
    for (const int t : totals) texts << QString::number(t);
    QStringList shown;
    for (int i = 0; i < totals_->count(); ++i) shown << totals_->itemText(i);
    // Refilling puts the selection back to the first total, so an unchanged list is left alone and
    // the user's choice survives. With force the list is rebuilt even if the numbers are the same.
    if (!force && texts == shown) return;
    totals_->clear();
    totals_->addItems(texts);
    if (!texts.isEmpty()) totals_->setCurrentIndex(0);
}

void GeneratorWindow::refreshLeadNumberBoxes() {
    if (!ready_) return;
    // The boxes of leads the course has are enabled: whole leads, or half and whole leads.
    // An inherited composition brings its own course, so every box may be used.
    const int lpc = leadsPerCourse_->value();
    // For a course of 5 leads, half-lead numbering makes boxes 1 to 10 usable and whole-lead
    // numbering boxes 1 to 5. A count above the number of boxes is harmless, as the loop stops at
    // the last one.
    int usable = halfNumbering_ && !isStedman() ? 2 * lpc : lpc;
    if (inheritsOpening()) usable = kLeadNumberBoxes;
    for (int i = 0; i < kLeadNumberBoxes; ++i) {
        bobLeads_[i]->setEnabled(i < usable);
        singleLeads_[i]->setEnabled(i < usable);
    }
}

void GeneratorWindow::setLeadNumbering(bool half) {
    // Needed because the ticks move relative to the present numbering: a second conversion to half
    // leads would take a tick from box 3 to box 6 and then on to box 12.
    if (half == halfNumbering_) return;
    // The ticks move with the leads they stand for: whole lead k is box k in whole-lead
    // numbering and box 2k in half-lead numbering, where the odd boxes are the half leads.
    for (auto* boxes : {&bobLeads_, &singleLeads_}) {
        // The old ticks are copied out first, since source and target boxes overlap. The boxes
        // have room for 11 whole leads in half-lead numbering, so ticks on whole leads 12 to 22
        // are not carried over, and going back drops the ticks on half leads.
        std::array<bool, kLeadNumberBoxes> was{}, now{};
        for (int i = 0; i < kLeadNumberBoxes; ++i) was[i] = (*boxes)[i]->isChecked();
        for (int k = 1; k <= kLeadNumberBoxes / 2; ++k) {
            if (half)
                now[2 * k - 1] = was[k - 1];
            else
                now[k - 1] = was[2 * k - 1];
        }
        for (int i = 0; i < kLeadNumberBoxes; ++i) (*boxes)[i]->setChecked(now[i]);
    }
    for (int i = 1; i <= kLeadNumberBoxes; ++i) {
        // In half-lead numbering box 1 reads 0½, box 2 reads 1 and box 3 reads 1½.
        const QString caption = !half        ? QString::number(i)
                                : i % 2 == 0 ? QString::number(i / 2)
                                             : QString::number((i - 1) / 2) + QChar(0x00BD);
        bobLeads_[i - 1]->setText(caption);
        singleLeads_[i - 1]->setText(caption);
    }
    halfNumbering_ = half;
}

void GeneratorWindow::callingStrategyChanged() {
    if (!ready_) return;
    const bool byPosition = callingPosition_->isChecked();
    if (callingHalfLead_->isChecked()) {
        // Half-lead calls can only be written under column headings.
        outputHeadings_->setChecked(true);
        outputPartEnds_->setEnabled(false);
        setLeadNumbering(true);
    } else {
        outputPartEnds_->setEnabled(true);
        // Calling by position leaves the numbering as it stands, so a user who goes from half
        // leads to positions and back finds the same ticks. Only choosing whole leads converts
        // them.
        if (!byPosition) setLeadNumbering(false);
    }
    bobPositionFrame_->setEnabled(byPosition);
    singlePositionFrame_->setEnabled(byPosition);
    bobLeadFrame_->setEnabled(!byPosition);
    singleLeadFrame_->setEnabled(!byPosition);
    refreshLeadNumberBoxes();
}

void GeneratorWindow::sourceChanged() {
    if (!ready_) return;
    const bool inherit = inheritsOpening();
    for (QWidget* w :
         {static_cast<QWidget*>(openingText_), static_cast<QWidget*>(inheritChanges_),
          static_cast<QWidget*>(inheritChangesLabel_), static_cast<QWidget*>(openingLabel_)})
        w->setEnabled(inherit);
    changesPerLead_->setEnabled(inherit && partsChosen() > 1);
    // The method and its start come from the composition when its opening is inherited.
    for (QWidget* w :
         {static_cast<QWidget*>(startFrame_), static_cast<QWidget*>(openingFrame_),
          static_cast<QWidget*>(stedmanFrame_), static_cast<QWidget*>(methodList_),
          static_cast<QWidget*>(leadsPerCourse_), static_cast<QWidget*>(startingChange_)})
        w->setEnabled(!inherit);
    // Has to follow the loop above, which enables the whole group: stageChanged() then narrows it
    // again through methodSelection(), for example disabling the Stedman frame for any other
    // method.
    if (!inherit) {
        stageChanged();
        startKindChanged();
    } else {
        // With an inherited opening the stage list does not limit the calls, so controls that
        // stageChanged() may have disabled for a smaller stage are opened again.
        splitLeadsMax_->setEnabled(true);
        splitLeadsText_->setEnabled(splitLeadsMax_->isChecked());
        if (fixBells_->isChecked())
            for (QCheckBox* bell : fixedBells_) bell->setEnabled(true);
        for (auto* boxes : {&bobPositions_, &singlePositions_}) {
            (*boxes)[kFifths]->setEnabled(true);
            (*boxes)[kMiddle]->setEnabled(true);
        }
    }
    // Comes after the stage and method are settled, because the number of usable lead boxes
    // depends on the source, the leads per course and whether the method is Stedman.
    callingStrategyChanged();
    splicingTicked();
    refreshTotals(false);
}

// One part takes a range from the minimum and maximum boxes; several parts take one total from the
// list. The totals are computed from partsChosen(), not from the argument, so the matching button
// must already be ticked when this is called.
void GeneratorWindow::partsChanged(int parts) {
    if (!ready_) return;
    const bool one = parts == 1;
    totals_->setEnabled(!one);
    minChanges_->setEnabled(one);
    maxChanges_->setEnabled(one);
    fixedBellsFrame_->setEnabled(!one);
    changesPerLead_->setEnabled(!one && inheritsOpening());
    totals_->clear();
    refreshTotals(true);
}

void GeneratorWindow::partEndRuleChanged() {
    if (!ready_) return;
    const bool fix = fixBells_->isChecked();
    // An inherited opening may use all eight bells whatever the stage list says.
    const int bells = inheritsOpening() ? 8 : generatorStage();
    for (int i = 0; i < 8; ++i) fixedBells_[i]->setEnabled(fix && i < bells);
    for (int j = 0; j < 3; ++j) {
        partEndsStarting_[j]->setEnabled(!fix);
        partEndsEnding_[j]->setEnabled(!fix);
    }
}

void GeneratorWindow::startKindChanged() {
    if (!ready_) return;
    placeNotationStart_->setEnabled(startPlaceNotation_->isChecked());
}

void GeneratorWindow::limitTicksChanged() {
    if (!ready_) return;
    bobsMaxText_->setEnabled(bobsMax_->isChecked());
    singlesMaxText_->setEnabled(singlesMax_->isChecked());
    // The tick can remain on a box that the stage has disabled, so both are tested; settings()
    // applies the same test before it reads the limit.
    splitLeadsText_->setEnabled(splitLeadsMax_->isEnabled() && splitLeadsMax_->isChecked());
    for (int j = 0; j < 2; ++j) {
        singleOn_[j]->setEnabled(singleTarget_->isChecked());
        singleOff_[j]->setEnabled(singleTarget_->isChecked());
    }
    optimiseSlider_->setEnabled(optimised_->isChecked());
    optimiserStopAfter_->setEnabled(optimiserStop_->isChecked());
}

void GeneratorWindow::criterionChanged() {
    if (!ready_) return;
    // Split tenors are minimised without a limit or spread; the method balance leaves the
    // two boxes as they were.
    if (criteria_[6]->isChecked()) return;
    // The criteria are numbered as in kCriteria in settings(): 5 is the split tenors and 6 the
    // method balance.
    const bool usesLimit = !criteria_[5]->isChecked();
    criterionLimitText_->setEnabled(usesLimit);
    criterionSpreadText_->setEnabled(usesLimit);
}

void GeneratorWindow::fillBias(int leadEndTypes) {
    // Replacing the entries is not a choice by the user, so it sends no signal. Entry 0 is
    // reported as bias 1 by settings().
    const QSignalBlocker quiet(bias_);
    bias_->clear();
    for (const std::string& entry : biasEntries(leadEndTypes)) bias_->addItem(fromCore(entry));
    bias_->setCurrentIndex(0);
}

void GeneratorWindow::splicingTicked() {
    if (!ready_) return;
    // Everything inside the splicing frame follows "Enable Splicing".
    spliceFrame_->setEnabled(splice_->isChecked());
    solutionLock_->setEnabled(lockJump_->isChecked());
}

// The blocks are emptied and the available methods rebuilt on each call, so names added by
// addMethodToList() last only until the next refill. The selected methods go only when asked.
void GeneratorWindow::fillSpliceLists(bool emptySelected) {
    for (QListWidget* block : blocks_) block->clear();
    availableMethods_->clear();
    for (const std::string& name : generatorMethodNames(generatorStage()))
        availableMethods_->addItem(fromCore(titleCase(name)));
    if (availableMethods_->count() > 0) availableMethods_->setCurrentRow(0);
    if (emptySelected) selectedMethods_->clear();
}

void GeneratorWindow::setSettingsEnabled(bool enabled) {
    // Disabling the page rather than its controls lets Qt keep each control's own state, so
    // enabling the page again restores exactly what the rules had set.
    for (int i = 0; i < 5; ++i) pages_[i]->setEnabled(enabled);
}

void GeneratorWindow::selectInheritOpening() {
    if (!optionInherit_->isChecked()) optionInherit_->setChecked(true);
}

void GeneratorWindow::addMethodToList(const QString& name) {
    const QString shown = name.trimmed();
    if (shown.isEmpty()) return;
    for (int i = 0; i < availableMethods_->count(); ++i)
        if (availableMethods_->item(i)->text().compare(shown, Qt::CaseInsensitive) == 0) return;
    availableMethods_->addItem(shown);
}

// --- splicing -----------------------------------------------------------------------------------

void GeneratorWindow::addSplicedMethod() {
    if (selectedMethods_->count() >= kMaxSplicedMethods) {
        dialogs_.reportFailure(this, QStringLiteral("A Maximum of 10 different methods can be "
                                                    "Spliced.\nPlease remove a method before "
                                                    "adding anymore"));
        return;
    }
    const QListWidgetItem* chosen = availableMethods_->currentItem();
    if (!chosen) return;
    selectedMethods_->addItem(chosen->text());
}

void GeneratorWindow::deleteSplicedMethod() {
    const int at = selectedMethods_->currentRow();
    if (at < 0) return;
    // takeItem() hands the item over to the caller, which must delete it. The row above is
    // selected next: after removing row 3 it is row 2, and after row 0 the new row 0.
    delete selectedMethods_->takeItem(at);
    if (selectedMethods_->count() > 0) selectedMethods_->setCurrentRow(std::max(0, at - 1));
}

void GeneratorWindow::clearBlocks() {
    for (QListWidget* block : blocks_) block->clear();
}

void GeneratorWindow::dropOnBlock(int block, int row, const SpliceDrag& drag) {
    if (block < 0 || block >= kSpliceBlocks || drag.name.isEmpty()) return;
    QListWidget* target = blocks_[block];
    // An item dragged from a block moves; one from the selected methods is a copy.
    if (drag.sourceBlock >= 0 && drag.sourceBlock < kSpliceBlocks) {
        QListWidget* source = blocks_[drag.sourceBlock];
        const QListWidgetItem* item = source->item(drag.sourceRow);
        // The row was noted when the drag began, so the item there must still carry the dragged
        // name; otherwise a different item would be removed.
        if (!item || item->text() != drag.name) return;
        delete source->takeItem(drag.sourceRow);
        // Taking an item out moves the later ones up by one. In A, B, C, dragging A from row 0 to
        // row 2 removes it first and inserts it at row 1, giving B, A, C.
        if (source == target && drag.sourceRow < row) --row;
    }
    row = std::clamp(row, 0, target->count());
    target->insertItem(row, drag.name);
    target->setCurrentRow(row);
}

void GeneratorWindow::dropOutsideBlocks(const SpliceDrag& drag) {
    if (drag.sourceBlock < 0 || drag.sourceBlock >= kSpliceBlocks) return;
    QListWidget* source = blocks_[drag.sourceBlock];
    const QListWidgetItem* item = source->item(drag.sourceRow);
    if (item && item->text() == drag.name) delete source->takeItem(drag.sourceRow);
}

// --- the settings record --------------------------------------------------------------------

GeneratorSettings GeneratorWindow::settings() const {
    // Fields whose tick box is off, such as the call limits, are left as the record's own
    // defaults. Numbers typed as text are clamped here, so the generator gets them within fixed
    // ranges.
    GeneratorSettings s;
    // Method.
    s.source = inheritsOpening() ? GeneratorSource::Inherit : GeneratorSource::Options;
    s.inheritedText = normaliseLineEnds(toCore(openingText_->toPlainText()));
    s.changesToInherit = changesToInheritFromText(toCore(inheritChanges_->text().trimmed()), 0);
    s.openingCalls = filterOpeningCalls(toCore(openingCalls_->text()));
    // checkedId() is -1 when no button of the group is ticked, which comes out as start 1.
    s.stedmanStart = std::max(0, stedmanGroup_->checkedId()) + 1;
    s.startingChange = toCore(startingChange_->text());
    s.start = startSnap_->isChecked()            ? StartKind::Snap
              : startPlaceNotation_->isChecked() ? StartKind::PlaceNotation
                                                 : StartKind::Standard;
    s.placeNotationStart = placeNotationStart_->value();
    s.stage = generatorStage();
    s.method = toCore(methodName_);
    s.leadsPerCourse = leadsPerCourse_->value();
    s.finishingChange = toCore(finishingChange_->text());

    // Calls.
    s.calling = callingPosition_->isChecked() ? CallingStrategy::Position
                : callingLead_->isChecked()   ? CallingStrategy::LeadNumber
                                              : CallingStrategy::HalfLeadNumber;
    for (int i = 0; i < 7; ++i) {
        // Letters are added in box order, so ticking boxes 0 and 5 gives "BW".
        if (bobPositions_[i]->isChecked()) s.bobPositions += kPositionLetters[i];
        if (singlePositions_[i]->isChecked()) s.singlePositions += kPositionLetters[i];
    }
    for (int i = 0; i < kLeadNumberBoxes; ++i) {
        s.bobLeads[i] = bobLeads_[i]->isChecked();
        s.singleLeads[i] = singleLeads_[i]->isChecked();
    }
    s.leadEndTypes = threeTypes_->isChecked() ? 3 : 2;
    s.bias = std::max(0, bias_->currentIndex()) + 1;
    if (bobsMax_->isChecked()) s.bobsLimit = std::clamp(bobsLimit_, 0, 999);
    if (singlesMax_->isChecked()) s.singlesLimit = std::clamp(singlesLimit_, 0, 999);
    if (splitLeadsMax_->isEnabled() && splitLeadsMax_->isChecked())
        s.splitLeadLimit =
            std::clamp(splitLeadLimitFromText(toCore(splitLeadsText_->text().trimmed())), 0, 9999);
    s.singleTargeting = singleTarget_->isChecked();
    for (int j = 0; j < 2; ++j) {
        s.singleWindows[j].from = std::clamp(
            singleWindowFromText(toCore(singleOn_[j]->text().trimmed()), false), 0, 99999);
        s.singleWindows[j].to = std::clamp(
            singleWindowFromText(toCore(singleOff_[j]->text().trimmed()), true), 0, 99999);
    }

    // Length.
    s.minLength = lengthFrom(minChanges_);
    s.maxLength = lengthFrom(maxChanges_);
    s.parts = partsChosen();
    // The total applies to several parts only; for one part it is 0 and the two lengths above
    // count.
    s.totalLength = s.parts > 1 ? totals_->currentText().toInt() : 0;
    s.changesPerLead = changesPerLead_->currentText().toInt();
    s.partEndRule = fixBells_->isChecked() ? PartEndRule::FixBells : PartEndRule::Partial;
    for (int i = 0; i < 8; ++i) s.fixedBells[i] = fixedBells_[i]->isChecked();
    for (int j = 0; j < 3; ++j) {
        s.partEndsStarting[j] = toCore(partEndsStarting_[j]->text());
        s.partEndsEnding[j] = toCore(partEndsEnding_[j]->text());
    }

    // Conditions.
    s.stopCondition =
        stopFailures_->isChecked() ? StopCondition::Failures : StopCondition::Solutions;
    std::string shown;
    // The text returned in shown is not used here; generate() is what writes it back to the box.
    s.solutionsWanted = std::clamp(solutionsFromText(toCore(solutions_->text().trimmed()), shown),
                                   1, kMaxSolutions);
    s.failureLimit = failureLimit_;
    for (int j = 0; j < kRowsEndingTexts; ++j)
        s.rowsEnding[j] = {toCore(rowsEnd_[j]->text()), rowsEndCount_[j]->isChecked(),
                           rowsEndExclude_[j]->isChecked()};
    for (int j = 0; j < kRowsBeginningTexts; ++j)
        s.rowsBeginning[j] = {toCore(rowsBegin_[j]->text()), rowsBeginCount_[j]->isChecked(),
                              rowsBeginExclude_[j]->isChecked()};
    s.output =
        outputPartEnds_->isChecked() ? OutputFormat::AllPartEnds : OutputFormat::ColumnHeadings;
    s.fullSpliceNames = fullNames_->isChecked();
    s.increasingLengths = increasingLengths_->isChecked();
    s.lengths = lengthEven_->isChecked()  ? LengthParity::Even
                : lengthOdd_->isChecked() ? LengthParity::Odd
                                          : LengthParity::All;
    s.snapFinish = snapFinish_->isChecked();
    s.allowRotations = rotate_->isChecked();
    constexpr Criterion kCriteria[7] = {
        Criterion::MinimumCRUs,        Criterion::IncreasingCRUs,
        Criterion::IncreasingUserRows, Criterion::IncreasingCRUsAndUserRows,
        Criterion::MinimumUserRows,    Criterion::MinimiseSplitTenors,
        Criterion::BestMethodBalance};
    for (int i = 0; i < 7; ++i)
        if (criteria_[i]->isChecked()) s.criterion = kCriteria[i];
    s.criterionLimit = criterionLimit_;
    s.criterionSpread = criterionSpread_;
    s.requireQueens = queens_->isChecked();
    s.requireTittums = tittums_->isChecked();
    s.requireWhittingtons = whittingtons_->isChecked();
    s.requireBackRounds = backRounds_->isChecked();
    s.noCrossedTenors = crossedTenors_->isChecked();
    s.optimised = optimised_->isChecked();
    s.optimiserPosition = optimiseSlider_->value();
    if (optimiserStop_->isChecked()) s.optimiserStop = optimiserStopAfter_->value();

    // Splicing.
    s.splicing = splice_->isChecked();
    for (int i = 0; i < selectedMethods_->count(); ++i)
        s.splicedMethods.push_back(lowerName(selectedMethods_->item(i)->text()));
    for (int b = 0; b < kSpliceBlocks; ++b)
        for (int i = 0; i < blocks_[b]->count(); ++i)
            s.blocks[b].push_back(lowerName(blocks_[b]->item(i)->text()));
    s.changeMethodEvery = changeMethodEvery_->value();
    s.changeBlockEvery = changeBlockEvery_->value();
    s.lockSplicesUntilLength = lockSplice_->isChecked();
    if (lockJump_->isChecked()) s.lockSplicesEvery = solutionLock_->value();
    return s;
}

// --- a run ----------------------------------------------------------------------------------

bool GeneratorWindow::running() const {
    return generator_->running();
}

// Panels are numbered from 1 for callers but stored from 0, so number 5 is panels_[4]. Other
// numbers give null.
QLabel* GeneratorWindow::statusPanel(int number) const {
    return number >= 1 && number <= 5 ? panels_[number - 1] : nullptr;
}

void GeneratorWindow::generate() {
    // A click handled inside another command's event pump (a second Generate, or one that
    // waited behind a Go) would run the whole search nested inside that command.
    if (running() || (busy_ && busy_())) return;
    // A number of solutions beyond what a run can list, or no number at all, is shown as
    // what the run will look for.
    std::string shown;
    solutionsFromText(toCore(solutions_->text().trimmed()), shown);
    if (fromCore(shown) != solutions_->text().trimmed()) solutions_->setText(fromCore(shown));

    // Must be read before the tabs are disabled: isEnabled() is false for a control on a disabled
    // page, and the split-lead limit would then be left out of the record.
    const GeneratorSettings s = settings();
    setSettingsEnabled(false);
    generateButton_->setEnabled(false);
    saveAllButton_->setEnabled(false);
    copyButton_->setEnabled(false);
    listing_->clear();
    output_->clear();
    // Returns only when the search is over. runEnded() enables the tabs and the Generate button
    // again, so nothing here does.
    generator_->generate(s);

    Q_EMIT runFinished();
    // The user agreed to close while the search ran; it has unwound now.
    if (closePending_) {
        // Cleared before close(), which comes after runFinished so that its receivers still find
        // the window open. closeEvent() now sees no running search and lets the window go.
        closePending_ = false;
        close();
    }
}

void GeneratorWindow::stop() {
    generator_->requestStop();
}

bool GeneratorWindow::agreeToCloseWhileRunning() {
    // Once the user has agreed, further attempts to close are accepted without asking again.
    if (!running() || closePending_) return true;
    if (dialogs_.askYesNo(this, QString::fromLatin1(kStillRunningQuestion)) !=
        UserDialogs::Answer::Yes)
        return false;
    closePending_ = true;
    progressTimer_->stop();
    stop();
    return true;
}

void GeneratorWindow::closeEvent(QCloseEvent* event) {
    if (running()) {
        // The search runs inside Generate, further up this very call stack: the window may
        // only go once it has unwound, which Generate sees to.
        agreeToCloseWhileRunning();
        // Ignored whatever the answer: on No the window stays, and on Yes generate() calls close()
        // again after the search has returned.
        event->ignore();
        return;
    }
    ChildWindow::closeEvent(event);
}

void GeneratorWindow::runStarted() {
    panels_[1]->setText(fromCore(solutionsPanel(0)));
    panels_[3]->setText(QStringLiteral("CRUs 000"));
    panels_[4]->setText(QStringLiteral("Initialising..."));
    progressTimer_->start();
}

void GeneratorWindow::longestReached(int changes) {
    panels_[0]->setText(fromCore(maxChangesPanel(changes)));
}

void GeneratorWindow::compositionListed(int number, const GeneratedComposition& composition,
                                        std::string_view criterionPanel) {
    listing_->addItem(fromCore(composition.listingLine));
    panels_[1]->setText(fromCore(solutionsPanel(number)));
    // An empty text means there is nothing new to show, so the panel keeps its last content.
    if (!criterionPanel.empty()) panels_[3]->setText(fromCore(criterionPanel));
    // Only the first composition selects a row; later ones leave the selection alone, so the user
    // can read one while more arrive.
    if (number == 1) {
        listing_->setCurrentRow(0);
        copyButton_->setEnabled(true);
    }
}

void GeneratorWindow::progressTick() {
    // The timer fires only while pumpEvents() lets events through, so the figures are read at a
    // pause in the search on the same thread and need no lock.
    const GeneratorProgress p = generator_->progress();
    panels_[2]->setText(fromCore(failuresPanel(p.failures)));
    panels_[4]->setText(fromCore(progressBar(p.rowsRung, p.maxChanges)));
    Q_EMIT progressShown();
}

void GeneratorWindow::runEnded(const GeneratorReport& report) {
    progressTimer_->stop();
    setSettingsEnabled(true);
    generateButton_->setEnabled(true);
    // The run cleared the last run's compositions as it started: after an error or a run
    // that found nothing there is nothing to save, and Save All would only replace an
    // earlier file with an empty list.
    saveAllButton_->setEnabled(!generator_->compositions().empty());
    panels_[4]->clear();
    if (!report.searched) return; // the error has been shown
    // The last tick may be up to a quarter of a second old, so the final count is written here.
    panels_[2]->setText(QStringLiteral("Failures  ") + QString::number(report.failures));
    // A user closing the window has stopped the search on purpose: no report then.
    if (!closePending_) dialogs_.information(this, forTextBox(report.text()));
}

// --- the compositions found ---------------------------------------------------------------

void GeneratorWindow::showComposition(int number) {
    const int count = static_cast<int>(generator_->compositions().size());
    // Numbers start at 1. One outside the list, such as 0 for no selection, leaves the text shown
    // as it was.
    if (number < 1 || number > count) return;
    output_->setPlainText(forTextBox(generator_->compositionText(number, clock_.shortDate())));
}

void GeneratorWindow::copyToEditor() {
    if (!editor_) return;
    // The save question is asked only if the editor holds changes, and Cancel there keeps its
    // text.
    if (editor_->editorModified() && editor_->promptSave() == UserDialogs::Answer::Cancel) return;
    editor_->replaceText(output_->toPlainText(), true, true);
}

void GeneratorWindow::saveAll() {
    if (!editor_ || generator_->compositions().empty()) return;
    QString path;
    if (editor_->compsaveDialog(path) == EditorWindow::DialogResult::Cancelled) return;
    std::string error;
    bool saved = false;
    {
        // The inner block ends the busy pointer before a message is shown, whether saving worked
        // or not.
        BusyPointer hourglass;
        saved = generator_->saveAll(toFsPath(path), clock_.shortDate(), error);
    }
    if (!saved) {
        dialogs_.reportFailure(this, QStringLiteral("The compositions could not be saved.\n") +
                                         fromCore(error));
        return;
    }
    dialogs_.information(this, QStringLiteral("All Compositions Saved"));
}

} // namespace tollmarch
