// The composition generator's window: the rules that decide what a composer can set (stage,
// method, calling strategy, parts and totals, source, the other ticks), the settings record
// it fills, the splicing lists with their drag and drop, and real searches run from the
// window: the listing, Copy to Editor and a Go that rings the copy true, Stop, closing while
// a search runs, and Save All.
#include "GuiTestSupport.h"

#include "ringing/Errors.h"
#include "shell/EditorWindow.h"
#include "shell/GeneratorWindow.h"
#include "shell/MainWindow.h"
#include "shell/MethodsLibraryTab.h"
#include "shell/NumberBox.h"
#include "shell/Workspace.h"
#include "tests/FixedClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

namespace {

// Reads the texts in display order, so a comparison checks the order of the items as well as which
// ones are there.
QStringList itemsOf(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// The same for a combo box, whose items are plain texts reached through itemText.
QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// A Go long enough to let events through (at row 5000 of its 6000).
const char* const kLongRing = "doubles\nplain bob\nfinishrow=13245";

// The length a listing line gives ("12) 720ch 14cls 36cru" gives 720).
int listedLength(const QString& line) {
    // The anchor and the bracket keep the line's own number apart from the length. A line of
    // another form gives -1, which loses every comparison for the longest touch and fails a check
    // for a least length.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^\\d+\\) (\\d+)ch")).match(line);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// Each test gets a fresh generator window with scripted dialogs, a recording error sink and a
// fixed clock, and works its controls by object name. Searches run inside generate(), which
// returns only when the run is over, so anything that must happen during a search is hung on the
// progressShown signal beforehand. Tests that need the whole program build a MainWindow and point
// window_ at its generator.
class GeneratorWindowTest : public QObject {
    Q_OBJECT

private:
    // Made once in initTestCase and kept for all tests, unlike the members below, which init()
    // makes anew.
    std::unique_ptr<PrivateSettings> settings_;
    // Answers the questions a test expects from prepared lists and records what was asked and
    // reported. A test sets the answers before the step that asks.
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<RecordingErrorSink> errors_;
    std::unique_ptr<EditorWindow> editor_;
    FixedClock clock_;
    // Does not own the window, but turns null when the window is deleted. That lets a test close
    // the generator, or a MainWindow take it along, without leaving cleanup() a dangling pointer.
    QPointer<GeneratorWindow> window_;

    // Looks a control up by object name and type. A missing one ends the whole test program
    // through qFatal, so callers can use the result at once without a null check. It searches
    // whatever window_ points at now, which is why a test may exchange the window.
    template <typename T> T* find(const char* name) const {
        T* widget = window_->findChild<T*>(QString::fromLatin1(name));
        if (!widget) qFatal("no control %s", name);
        return widget;
    }
    QCheckBox* box(const char* name) const { return find<QCheckBox>(name); }
    QRadioButton* option(const char* name) const { return find<QRadioButton>(name); }
    QLineEdit* text(const char* name) const { return find<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(name); }
    QListWidget* list(const char* name) const { return find<QListWidget>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    // Tests count lead boxes from 1, while the object names count from 0: box 5 of CheckBobld is
    // the control CheckBobld4. The temporary byte array lives until the full expression ends, so
    // the pointer handed to find() stays valid during the call.
    QCheckBox* leadBox(const char* group, int box) const {
        return find<QCheckBox>(
            (QString::fromLatin1(group) + QString::number(box - 1)).toLatin1().constData());
    }

    // The name must be in the list: findText gives -1 for an unknown one, and that would leave the
    // combo box with no stage chosen.
    void chooseStage(const char* name) {
        QComboBox* stage = combo("ComboNumBells");
        stage->setCurrentIndex(stage->findText(QString::fromLatin1(name)));
    }
    // The method must belong to the current stage, so a test chooses the stage first. A failed
    // check returns from this helper only, and the test then goes on with the old method.
    void chooseMethod(const char* name) {
        QComboBox* method = combo("ComboMethod");
        const int at = method->findText(QString::fromLatin1(name));
        QVERIFY2(at >= 0, name);
        method->setCurrentIndex(at);
    }
    // Plain Bob Minor with bobs at Wrong and Home and singles at Home: a small search that
    // lists touches from a plain course up to the extent.
    void smallSearch(const char* solutions) {
        // Relies on the Minor stage the window opens with. The number of solutions is passed as
        // text so that a test can also type something that is no number.
        chooseMethod("Plain");
        box("CheckBobW")->setChecked(true);
        box("CheckBobH")->setChecked(true);
        box("CheckSinH")->setChecked(true);
        text("TextSolutions")->setText(QString::fromLatin1(solutions));
    }
    // Plain Bob Major of 5000 to 5040 changes with every musical row required: a search far
    // too long to end by itself while a test waits.
    void longSearch() {
        // The stage has to come first: changing it puts the method back to the first one of the
        // new stage, and the All buttons tick only the boxes that the stage enables.
        chooseStage("Major");
        chooseMethod("Plain");
        button("CommandBobAll")->click();
        button("CommandSinAll")->click();
        // Minimum and maximum are typed lengths, which works only while the composition has one
        // part; with more parts these boxes are disabled.
        text("TextCGminchanges")->setText(QStringLiteral("5000"));
        text("TextCGmaxchanges")->setText(QStringLiteral("5040"));
        for (const char* name : {"CheckQueens", "CheckTittums", "CheckWhitt", "CheckBackr"})
            box(name)->setChecked(true);
    }
    // The same search from an inherited opening of Plain Bob Major, which the search may
    // change after its first two leads.
    void longInheritedSearch() {
        // Selected first, because the opening box and the number of inherited changes are disabled
        // until the source is an inherited opening.
        window_->selectInheritOpening();
        window_->openingTextBox()->setPlainText(QStringLiteral("Major\nplain bob\n"));
        // Two leads of Plain Bob Major at 16 changes each.
        text("TextInheritChanges")->setText(QStringLiteral("32"));
        button("CommandBobAll")->click();
        button("CommandSinAll")->click();
        text("TextCGminchanges")->setText(QStringLiteral("5000"));
        text("TextCGmaxchanges")->setText(QStringLiteral("5040"));
        for (const char* name : {"CheckQueens", "CheckTittums", "CheckWhitt", "CheckBackr"})
            box(name)->setChecked(true);
    }
    // The generator of a main window, in place of the test's own.
    void useGeneratorOf(MainWindow& main) {
        // Call this before making any settings, since it brings in another window with its own
        // defaults. The main window is a local of the test and takes its generator along when it
        // goes; window_ is null by then and cleanup() has nothing to delete.
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.showGenerator();
        // The test's own generator is deleted here because window_ is about to point elsewhere,
        // and nothing else would free it.
        delete window_.data();
        window_ = main.generator();
    }
    // Runs `action` at the first progress report of the next run.
    void atFirstProgress(std::function<void()> action) {
        // The handler has to disconnect itself, but its connection is known only after connect()
        // has returned. The shared pointer bridges this: the lambda holds a copy that is filled in
        // afterwards. The action runs inside generate(), in the middle of the search. Two calls
        // before one run both fire at the same first report, in the order in which they were made.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(window_, &GeneratorWindow::progressShown, this,
                              [connection, action = std::move(action)] {
                                  // Disconnected before the action runs, so a further report that
                                  // comes during the action, or after it, cannot start it a second
                                  // time.
                                  QObject::disconnect(*connection);
                                  action();
                              });
    }

private Q_SLOTS:
    void initTestCase() {
        settings_ = std::make_unique<PrivateSettings>();
        sharedTables();
    }

    // Runs before each test, so the recorded questions, messages and errors start empty and counts
    // such as "one report" hold for that test alone.
    void init() {
        dialogs_ = std::make_unique<ScriptedDialogs>();
        errors_ = std::make_unique<RecordingErrorSink>();
        editor_ = std::make_unique<EditorWindow>(*dialogs_);
        // The window gets plain pointers to the dialogs, the sink, the editor and the clock, so
        // all of these must outlive it. It is made with new and has no parent; cleanup() deletes
        // it.
        window_ = new GeneratorWindow(sharedTables(),
                                      {dialogs_.get(), errors_.get(), editor_.get(), &clock_, {}});
        // Shown, so that the lists lay out their items for the drops.
        window_->show();
        // Positions inside the lists mean something only once the window is on screen, so the test
        // waits for that and fails here if it never happens.
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }
    // The order matters: the generator goes first because it points to the other three, and the
    // editor goes before the dialogs it was given by reference. Deleting a null window_ is
    // harmless, which covers tests that closed or exchanged the window.
    void cleanup() {
        delete window_.data();
        editor_.reset();
        errors_.reset();
        dialogs_.reset();
    }

    // --- the window as it opens ------------------------------------------------------------

    void opensWithTheDefaults() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Composition Generator"));
        QCOMPARE(window_->tabs()->count(), 6);
        QCOMPARE(window_->tabs()->tabText(5), QStringLiteral("&Generate!"));
        QCOMPARE(window_->tabs()->currentIndex(), 0);

        // Everything the window starts with is the generator's own default record, with the
        // first Minor method's leads per course.
        GeneratorSettings expected;
        expected.leadsPerCourse = 5;
        // Comparing the whole record catches a control whose first state differs from the default,
        // without naming each one here.
        QVERIFY(window_->settings() == expected);

        QCOMPARE(itemsOf(combo("ComboNumBells")), (QStringList{"Minor", "Triples", "Major"}));
        QCOMPARE(combo("ComboMethod")->currentText(), QStringLiteral("Berwick"));
        QCOMPARE(combo("ComboBias")->count(), 7);
        // Entry i stands for 2 * (i + 1) changes a lead, so entry 19 is 40.
        QCOMPARE(combo("ComboChangesPerLead")->itemText(19), QStringLiteral("40"));
        QVERIFY(!option("OptionFailures")->isEnabled());
        QVERIFY(!button("CommandExpand")->isEnabled());
        QVERIFY(!button("CommandSaveAll")->isEnabled());
        QVERIFY(button("CommandCGStop")->isDefault());
        QVERIFY(!window_->openingTextBox()->isEnabled());
        QVERIFY(!find<QGroupBox>("FrameStedman")->isEnabled());
        QVERIFY(!find<NumberBox>("UpDownPNStart")->isEnabled());
        QVERIFY(!combo("ComboPartchanges")->isEnabled());
        QVERIFY(!find<QGroupBox>("FrameFixedBells")->isEnabled());
        QVERIFY(!find<QGroupBox>("FrameBobLd")->isEnabled());
        QVERIFY(!find<QGroupBox>("FrameSplicing")->isEnabled());
        // Within their frames, which wait for calling by lead number.
        QWidget* leadFrame = find<QGroupBox>("FrameBobLd");
        // isEnabled() would be false for both boxes because their frame is disabled.
        // isEnabledTo(frame) asks for the box's own state: with 5 leads in the course, box 5 is on
        // and box 6 is off.
        QVERIFY(leadBox("CheckBobld", 5)->isEnabledTo(leadFrame));
        QVERIFY(!leadBox("CheckBobld", 6)->isEnabledTo(leadFrame));
        // Before the first run the counters show zeros at full width, five digits here and ten for
        // the failures, and the progress panel is empty.
        QCOMPARE(window_->statusPanel(1)->text(), QStringLiteral("Max Changes 00000"));
        QCOMPARE(window_->statusPanel(3)->text(), QStringLiteral("Failures 0000000000"));
        QCOMPARE(window_->statusPanel(5)->text(), QString());
        QCOMPARE(window_->generatorStage(), 6);
    }

    // --- stage and method ------------------------------------------------------------------

    void stageChange_data() {
        // The last three columns say which controls the stage allows: the V call boxes, the M call
        // boxes, and the split-lead limit together with the out-of-course text.
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("firstMethod");
        QTest::addColumn<int>("leadsPerCourse");
        QTest::addColumn<bool>("fifths");
        QTest::addColumn<bool>("middle");
        QTest::addColumn<bool>("splitLeads");
        QTest::newRow("Minor") << "Minor"
                               << "Berwick" << 5 << false << false << false;
        QTest::newRow("Triples") << "Triples"
                                 << "Erin" << 7 << false << true << false;
        QTest::newRow("Major") << "Major"
                               << "Belfast" << 7 << true << true << true;
    }
    void stageChange() {
        QFETCH(QString, stage);
        QFETCH(QString, firstMethod);
        QFETCH(int, leadsPerCourse);
        QFETCH(bool, fifths);
        QFETCH(bool, middle);
        QFETCH(bool, splitLeads);
        // From another stage, with splicing set up that the change must clear.
        chooseStage(stage == QLatin1String("Major") ? "Minor" : "Major");
        box("CheckSplice")->setChecked(true);
        window_->addSplicedMethod();
        // Calls the drop handling directly, without drag events: it puts the first selected method
        // at the front of the first block.
        window_->dropOnBlock(0, 0,
                             {SpliceDrag::kSelectedList, 0, list("ListSelected")->item(0)->text()});
        box("CheckMaxSplitLeads")->setChecked(true);
        // Goes to two parts and back to one, so the stage change meets part controls that have
        // already been used.
        option("OptionParts1")->setChecked(true);
        option("OptionParts0")->setChecked(true);

        chooseStage(stage.toLatin1().constData());
        const GeneratorSettings s = window_->settings();
        QCOMPARE(combo("ComboMethod")->currentText(), firstMethod);
        // The settings keep method names in lower case, while the window shows them with a
        // capital.
        QCOMPARE(s.method, firstMethod.toLower().toStdString());
        QCOMPARE(s.leadsPerCourse, leadsPerCourse);
        QCOMPARE(box("CheckBobV")->isEnabled(), fifths);
        QCOMPARE(box("CheckSinV")->isEnabled(), fifths);
        QCOMPARE(box("CheckBobM")->isEnabled(), middle);
        QCOMPARE(box("CheckSinM")->isEnabled(), middle);
        QCOMPARE(box("CheckMaxSplitLeads")->isEnabled(), splitLeads);
        QCOMPARE(text("TextOutofCourse")->isEnabled(), splitLeads);
        // The frame of the fixed bells is disabled with one part, so each box is asked for its
        // state within the frame. For Minor, bells 1 to 6 must be on and bells 7 and 8 off; the
        // control names count from 0.
        for (int bell = 1; bell <= 8; ++bell)
            QCOMPARE(box(QStringLiteral("CheckFixed%1").arg(bell - 1).toLatin1().constData())
                         ->isEnabledTo(find<QGroupBox>("FrameFixedBells")),
                     bell <= s.stage);
        // The available methods are those of the new stage; the selected ones and the
        // blocks are gone.
        QCOMPARE(list("ListMethods")->count(),
                 static_cast<int>(generatorMethodNames(s.stage).size()));
        QCOMPARE(list("ListSelected")->count(), 0);
        QCOMPARE(list("ListBlock0")->count(), 0);
        QVERIFY(s.splicedMethods.empty() && s.blocks[0].empty());
    }

    void methodChange_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("leadsPerCourse");
        QTest::addColumn<bool>("stedman");
        // Stedman is the only row that switches its own frame on and turns half-lead calling off.
        // The other two differ only in their leads per course, which shows that the number comes
        // from the method and not from the stage.
        QTest::newRow("Stedman: sixes, its starts, no half-lead calls") << "Stedman" << 14 << true;
        QTest::newRow("Grandsire") << "Grandsire" << 5 << false;
        QTest::newRow("Plain Bob Triples") << "Plain" << 6 << false;
    }
    void methodChange() {
        QFETCH(QString, method);
        QFETCH(int, leadsPerCourse);
        QFETCH(bool, stedman);
        chooseStage("Triples");
        // Half-lead calling and three parts are set before the method is chosen, so that the
        // fallback and the return to one part have something to undo.
        option("OptionLDHF")->setChecked(true);
        option("OptionParts2")->setChecked(true);
        chooseMethod(method.toLatin1().constData());
        // The number box and the text beside it must agree, since the window shows the value in
        // both.
        QCOMPARE(find<NumberBox>("UpDownLPC")->value(), leadsPerCourse);
        QCOMPARE(text("TextLPC")->text(), QString::number(leadsPerCourse));
        QCOMPARE(find<QGroupBox>("FrameStedman")->isEnabled(), stedman);
        QCOMPARE(option("OptionLDHF")->isEnabled(), !stedman);
        // Stedman cannot stay on half-lead calling: it falls back to whole six-ends.
        QCOMPARE(window_->settings().calling,
                 stedman ? CallingStrategy::LeadNumber : CallingStrategy::HalfLeadNumber);
        // A new method starts again from one part.
        QVERIFY(option("OptionParts0")->isChecked());
        QCOMPARE(window_->settings().parts, 1);
        // With one part there is no list of totals to choose from, so the combo box must be empty
        // and not merely disabled.
        QCOMPARE(combo("ComboPartchanges")->count(), 0);
    }

    void leadsPerCourseEnablesItsLeadNumbers() {
        option("OptionLD")->setChecked(true);
        NumberBox* lpc = find<NumberBox>("UpDownLPC");
        // Three steps up from the 5 leads of the first Minor method give 8.
        for (int i = 0; i < 3; ++i) lpc->step(+1);
        QCOMPARE(window_->settings().leadsPerCourse, 8);
        QVERIFY(leadBox("CheckSinld", 8)->isEnabled());
        QVERIFY(!leadBox("CheckSinld", 9)->isEnabled());
        // With half leads counted too, each lead needs two boxes: 8 leads use boxes 1 to 16, and
        // box 17 stays off.
        option("OptionLDHF")->setChecked(true);
        QVERIFY(leadBox("CheckSinld", 16)->isEnabled());
        QVERIFY(!leadBox("CheckSinld", 17)->isEnabled());
    }

    // --- calling strategy ------------------------------------------------------------------

    void callingStrategySwitchesFramesAndNumbering() {
        option("OptionLD")->setChecked(true);
        QVERIFY(find<QGroupBox>("FrameBobLd")->isEnabled());
        QVERIFY(!find<QGroupBox>("FrameBobPos")->isEnabled());
        // Two different leads, one for bobs and one for singles, show that both groups are
        // renumbered.
        leadBox("CheckBobld", 3)->setChecked(true);
        leadBox("CheckSinld", 5)->setChecked(true);

        // Half and full leads: whole lead k moves to box 2k, the odd boxes are half leads.
        option("OptionLDHF")->setChecked(true);
        // The tick of lead 3 is now in box 6 and that of lead 5 in box 10. Box 3 must be empty,
        // because it has come to mean a half lead.
        QVERIFY(leadBox("CheckBobld", 6)->isChecked());
        QVERIFY(!leadBox("CheckBobld", 3)->isChecked());
        QVERIFY(leadBox("CheckSinld", 10)->isChecked());
        QCOMPARE(leadBox("CheckBobld", 6)->text(), QStringLiteral("3"));
        // Box n is labelled n / 2: box 3 reads 1½ and box 1 reads 0½, the half lead before the
        // first lead end.
        QCOMPARE(leadBox("CheckBobld", 3)->text(), QStringLiteral("1\u00BD"));
        QCOMPARE(leadBox("CheckBobld", 1)->text(), QStringLiteral("0\u00BD"));
        // Half-lead calling leaves only the standard output choice; the other one is disabled here
        // and returns with calling by position.
        QVERIFY(option("OptionOutputStd")->isChecked());
        QVERIFY(!option("OptionOutputVerb")->isEnabled());
        GeneratorSettings s = window_->settings();
        QCOMPARE(s.calling, CallingStrategy::HalfLeadNumber);
        // The settings count from 0, so box 6 is entry 5, and entry 2 is the old place of lead 3.
        QVERIFY(s.bobLeads[5] && !s.bobLeads[2]);

        // Calling by position leaves the numbering alone; whole leads bring the ticks back.
        option("OptionPOS")->setChecked(true);
        QVERIFY(find<QGroupBox>("FrameBobPos")->isEnabled());
        QVERIFY(!find<QGroupBox>("FrameSinLd")->isEnabled());
        QVERIFY(option("OptionOutputVerb")->isEnabled());
        // The boxes are out of use now but keep their half-lead places, so the window has to
        // remember which numbering they were left in. That decides whether the next strategy must
        // move them.
        QVERIFY(leadBox("CheckBobld", 6)->isChecked());
        option("OptionLD")->setChecked(true);
        // Coming back to whole leads halves the places: box 6 goes to 3 and box 10 to 5.
        QVERIFY(leadBox("CheckBobld", 3)->isChecked());
        QVERIFY(!leadBox("CheckBobld", 6)->isChecked());
        QVERIFY(leadBox("CheckSinld", 5)->isChecked());
        QCOMPARE(leadBox("CheckBobld", 3)->text(), QStringLiteral("3"));
        s = window_->settings();
        QCOMPARE(s.calling, CallingStrategy::LeadNumber);
        QVERIFY(s.bobLeads[2] && !s.bobLeads[5] && s.singleLeads[4]);
    }

    void wholeLeadTicksSurviveAVisitToPositions() {
        // Ticks made by whole lead number are not renumbered by going through calling by
        // position and back.
        option("OptionLD")->setChecked(true);
        leadBox("CheckBobld", 4)->setChecked(true);
        option("OptionPOS")->setChecked(true);
        option("OptionLD")->setChecked(true);
        QVERIFY(leadBox("CheckBobld", 4)->isChecked());
        // Box 2 is where the tick would end up if lead 4 were halved on the way back, as is right
        // only after half-lead calling.
        QVERIFY(!leadBox("CheckBobld", 2)->isChecked());
    }

    void allAndNoneTickOnlyEnabledBoxes() {
        button("CommandBobAll")->click();
        // The settings list the ticked positions by letter. V and M are disabled for Minor, so All
        // passes over them.
        QCOMPARE(window_->settings().bobPositions, std::string("BIFWH")); // no Fifths, Middle
        button("CommandBobNone")->click();
        QCOMPARE(window_->settings().bobPositions, std::string());
        option("OptionLD")->setChecked(true);
        button("CommandSinLdAll")->click();
        const GeneratorSettings s = window_->settings();
        // The course has 5 leads, so only entries 0 to 4 may be set, although there are
        // kLeadNumberBoxes boxes in the group.
        for (int k = 0; k < kLeadNumberBoxes; ++k) QCOMPARE(s.singleLeads[k], k < 5);
    }

    // --- parts and totals ------------------------------------------------------------------

    void partsAndTotals() {
        chooseMethod("Plain");
        option("OptionParts2")->setChecked(true);
        QStringList expected;
        // A lead of Plain Bob Minor is 12 changes, so three parts of one lead each give 36. The
        // totals go up in steps of 36 to the extent of 720, which makes 20 entries.
        for (int t = 36; t <= 720; t += 36) expected << QString::number(t);
        QCOMPARE(itemsOf(combo("ComboPartchanges")), expected);
        QCOMPARE(combo("ComboPartchanges")->currentText(), QStringLiteral("36"));
        QVERIFY(combo("ComboPartchanges")->isEnabled());
        // A chosen total fixes the length, so the typed minimum and maximum are switched off while
        // there is more than one part.
        QVERIFY(!text("TextCGminchanges")->isEnabled());
        QVERIFY(!text("TextCGmaxchanges")->isEnabled());
        QVERIFY(find<QGroupBox>("FrameFixedBells")->isEnabled());
        QVERIFY(!combo("ComboChangesPerLead")->isEnabled()); // only for an inherited opening
        // Entry 4 is the fifth total: 5 * 36 = 180.
        combo("ComboPartchanges")->setCurrentIndex(4);
        GeneratorSettings s = window_->settings();
        QCOMPARE(s.parts, 3);
        QCOMPARE(s.totalLength, 180);

        option("OptionParts0")->setChecked(true);
        QCOMPARE(combo("ComboPartchanges")->count(), 0);
        QVERIFY(!combo("ComboPartchanges")->isEnabled());
        QVERIFY(text("TextCGmaxchanges")->isEnabled());
        // With one part a total of 0 stands for none chosen, and the typed limits count again.
        QCOMPARE(window_->settings().totalLength, 0);
    }

    void inheritedTotalsFollowTheChangesPerLead() {
        window_->selectInheritOpening();
        option("OptionParts1")->setChecked(true);
        QVERIFY(combo("ComboChangesPerLead")->isEnabled());
        // An inherited opening has no method to give the length of a lead, so the user's choice
        // counts. It starts at 2 changes a lead, and two parts of that make the first total 4.
        QCOMPARE(combo("ComboPartchanges")->itemText(0), QStringLiteral("4"));
        QCOMPARE(combo("ComboPartchanges")->itemText(combo("ComboPartchanges")->count() - 1),
                 QStringLiteral("6000"));
        combo("ComboChangesPerLead")->setCurrentIndex(1); // 4 changes a lead
        // With 4 changes a lead and two parts the totals are 8, 16, 24 and so on. The second entry
        // reads 16, and the first, 8, is the one chosen.
        QCOMPARE(combo("ComboPartchanges")->itemText(1), QStringLiteral("16"));
        QCOMPARE(window_->settings().changesPerLead, 4);
        QCOMPARE(window_->settings().totalLength, 8);
    }

    // --- source ----------------------------------------------------------------------------

    void sourceChange() {
        // A method other than the first of its list is chosen, so that the check further down can
        // tell whether it was kept or reset.
        chooseMethod("Cambridge");
        option("OptionLD")->setChecked(true);
        QVERIFY(!window_->inheritsOpening());
        window_->selectInheritOpening();
        QVERIFY(window_->inheritsOpening());
        QVERIFY(option("OptionCallInherit")->isChecked());
        QVERIFY(window_->openingTextBox()->isEnabled());
        QVERIFY(text("TextInheritChanges")->isEnabled());
        QVERIFY(find<QLabel>("LabelCompositionEditor")->isEnabled());
        // These frames hold choices that the inherited composition makes itself.
        for (const char* name : {"FrameStart", "FrameOpening", "FrameStedman"})
            QVERIFY2(!find<QGroupBox>(name)->isEnabled(), name);
        QVERIFY(!combo("ComboMethod")->isEnabled());
        QVERIFY(combo("ComboNumBells")->isEnabled());
        QVERIFY(!text("TextStart")->isEnabled());
        QVERIFY(!find<NumberBox>("UpDownLPC")->isEnabled());
        // The composition decides the stage and the course: every box may be needed.
        QVERIFY(box("CheckBobV")->isEnabledTo(find<QGroupBox>("FrameBobPos")));
        QVERIFY(box("CheckSinM")->isEnabledTo(find<QGroupBox>("FrameSinPos")));
        QVERIFY(box("CheckMaxSplitLeads")->isEnabled());
        // Well beyond the 5 leads of a Minor course, since the course length is unknown until the
        // composition is read.
        QVERIFY(leadBox("CheckBobld", 22)->isEnabled());

        window_->openingTextBox()->setPlainText(QStringLiteral("minor\nplain bob\n"));
        // More than the most that can be inherited, so the settings must bring it down to 6000.
        text("TextInheritChanges")->setText(QStringLiteral("7000"));
        GeneratorSettings s = window_->settings();
        QCOMPARE(s.source, GeneratorSource::Inherit);
        // The text box works with plain line feeds; the settings hand the composition on with a
        // carriage return before each.
        QCOMPARE(s.inheritedText, std::string("minor\r\nplain bob\r\n"));
        QCOMPARE(s.changesToInherit, 6000);

        option("OptionStandard")->setChecked(true);
        QVERIFY(!window_->openingTextBox()->isEnabled());
        QVERIFY(combo("ComboMethod")->isEnabled());
        QCOMPARE(combo("ComboMethod")->currentText(), QStringLiteral("Cambridge")); // kept
        QVERIFY(find<QGroupBox>("FrameStart")->isEnabled());
        // Going back to the options applies the limits of stage and method again: no V call in
        // Minor, and no lead 6 in a course of 5.
        QVERIFY(!box("CheckBobV")->isEnabledTo(find<QGroupBox>("FrameBobPos")));
        QVERIFY(!leadBox("CheckBobld", 6)->isEnabled());
        QCOMPARE(window_->settings().source, GeneratorSource::Options);
    }

    void pasteGoesToTheOpeningBoxWhileInheriting() {
        // This main window has its own generator, and the test uses that one directly. The window_
        // of the test stays idle.
        MainWindow main(sharedTables(), ShellServices{dialogs_.get(), errors_.get()});
        main.show();
        main.showGenerator();
        GeneratorWindow* generator = main.generator();
        QApplication::clipboard()->setText(QStringLiteral("minor"));
        // The generator has its own options as source at this point, so the paste must go to the
        // editor and leave the opening box empty.
        main.paste();
        QCOMPARE(generator->openingTextBox()->toPlainText(), QString());
        generator->selectInheritOpening();
        main.paste();
        QCOMPARE(generator->openingTextBox()->toPlainText(), QStringLiteral("minor"));
        // The word is there once only: the first paste put it in, and the second did not reach the
        // editor as well.
        QCOMPARE(main.editor()->textBox()->toPlainText(), QStringLiteral("minor"));
    }

    // --- the other rules -------------------------------------------------------------------

    void ticksEnableTheirBoxes_data() {
        QTest::addColumn<QString>("tick");
        QTest::addColumn<QString>("control");
        QTest::newRow("bobs limit") << "CheckBobsMax"
                                    << "TextBobsMax";
        QTest::newRow("singles limit") << "CheckSinglesMax"
                                       << "TextSinglesMax";
        QTest::newRow("single windows") << "CheckSingleTarget"
                                        << "TextSingleoff1";
        QTest::newRow("optimised search") << "CheckOptimised"
                                          << "SliderOptimise";
        QTest::newRow("turn off after") << "Checkoptimserstop"
                                        << "UpDownOptimserstop";
        QTest::newRow("lock splices every") << "CheckLockJump"
                                            << "UpDownSolutionLock";
    }
    void ticksEnableTheirBoxes() {
        QFETCH(QString, tick);
        QFETCH(QString, control);
        // Switched on for all rows, so that a disabled splicing frame cannot be the reason why a
        // control stays disabled.
        box("CheckSplice")->setChecked(true);
        QCheckBox* ticked = box(tick.toLatin1().constData());
        // The controls are of different classes, among them text boxes, a slider and number boxes,
        // so they are looked up as plain widgets.
        QWidget* dependent = window_->findChild<QWidget*>(control);
        QVERIFY(dependent);
        QVERIFY(!dependent->isEnabled());
        ticked->setChecked(true);
        QVERIFY(dependent->isEnabled());
        // Taking the tick away again shows that the control follows the tick and is not just
        // enabled once.
        ticked->setChecked(false);
        QVERIFY(!dependent->isEnabled());
    }

    void optionRules() {
        option("OptionPNNumber")->setChecked(true);
        QVERIFY(find<NumberBox>("UpDownPNStart")->isEnabled());
        option("OptionSnap")->setChecked(true);
        QVERIFY(!find<NumberBox>("UpDownPNStart")->isEnabled());

        // With two parts the frame of the fixed bells is enabled. With one part the boxes would be
        // off because of the frame, and the checks below would say nothing about the rule.
        option("OptionParts1")->setChecked(true);
        option("OptionPartialPE")->setChecked(true);
        QVERIFY(!box("CheckFixed0")->isEnabled());
        QVERIFY(text("TextPEEnd2")->isEnabled());
        option("OptionFixBells")->setChecked(true);
        QVERIFY(box("CheckFixed5")->isEnabled());
        // Bells count from 0 in the names, so this is bell 7, which Minor does not have.
        QVERIFY(!box("CheckFixed6")->isEnabled());
        QVERIFY(!text("TextPEStart0")->isEnabled());

        // This order matters: OptionMinSplit switches both texts off, so OptionBestBalance can be
        // seen to leave them off before OptionIncUserRows switches them on.
        option("OptionMinSplit")->setChecked(true);
        QVERIFY(!text("TextMinCRUs")->isEnabled() && !text("TextSpread")->isEnabled());
        option("OptionBestBalance")->setChecked(true); // leaves them as they are
        QVERIFY(!text("TextMinCRUs")->isEnabled());
        option("OptionIncUserRows")->setChecked(true);
        QVERIFY(text("TextMinCRUs")->isEnabled() && text("TextSpread")->isEnabled());

        option("Optionnumcalls0")->setChecked(true);
        // With two kinds of lead end allowed, the list holds the ordered pairs of Plain, Bob and
        // Single: 3 * 2 = 6.
        QCOMPARE(itemsOf(combo("ComboBias")),
                 (QStringList{"Plain, Bob", "Plain, Single", "Bob, Plain", "Bob, Single",
                              "Single, Bob", "Single, Plain"}));
        combo("ComboBias")->setCurrentIndex(3);
        QCOMPARE(window_->settings().leadEndTypes, 2);
        // The bias counts from 1, so entry 3 of the list is stored as 4.
        QCOMPARE(window_->settings().bias, 4);
        option("Optionnumcalls1")->setChecked(true);
        // A change in the number of kinds fills the list anew and goes back to its first entry;
        // the old place in it is not kept.
        QCOMPARE(combo("ComboBias")->currentText(), QStringLiteral("Plain, Bob, Single"));
    }

    void typedTexts() {
        // The opening calls keep p, b and s only (capitals go too).
        QLineEdit* opening = text("TextOpen");
        // Real key presses are used so that the text passes through the box's handling of typed
        // keys one by one: B and x are dropped, p and s stay.
        opening->setFocus();
        QTest::keyClicks(opening, QStringLiteral("pBsx"));
        QCOMPARE(opening->text(), QStringLiteral("ps"));
        QCOMPARE(window_->settings().openingCalls, std::string("ps"));

        // Limit: 0..999 taken, a larger number keeps the last, no number is 0. Spread: the
        // size of the number.
        text("TextMinCRUs")->setText(QStringLiteral("24"));
        text("TextMinCRUs")->setText(QStringLiteral("1000"));
        QCOMPARE(window_->settings().criterionLimit, 24);
        text("TextMinCRUs")->setText(QStringLiteral("x"));
        QCOMPARE(window_->settings().criterionLimit, 0);
        text("TextSpread")->setText(QStringLiteral("-5"));
        // The sign is dropped, so -5 counts as 5.
        QCOMPARE(window_->settings().criterionSpread, 5);

        // Limits per part: a text that is no number keeps the last number.
        box("CheckBobsMax")->setChecked(true);
        text("TextBobsMax")->setText(QStringLiteral("7"));
        text("TextBobsMax")->setText(QStringLiteral("7a"));
        QCOMPARE(window_->settings().bobsLimit, std::optional<int>(7));
        QCOMPARE(window_->settings().singlesLimit, std::optional<int>());

        // A fraction is cut off, and a text that is no number counts as 0. This differs from the
        // limits per part above, which keep their last number.
        text("TextCGmaxchanges")->setText(QStringLiteral("1280.4"));
        text("TextCGminchanges")->setText(QStringLiteral("many"));
        QCOMPARE(window_->settings().maxLength, 1280);
        QCOMPARE(window_->settings().minLength, 0);
        text("TextFailures")->setText(QStringLiteral("5000"));
        // A failure limit of 0 is not taken, so the 5000 typed before it stays in force.
        text("TextFailures")->setText(QStringLiteral("0"));
        QCOMPARE(window_->settings().failureLimit, std::int64_t{5000});
    }

    void solutionsWantedAtGenerate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("heading");
        // The small search has well over 1000 touches, with their rotations.
        QTest::newRow("more than a run lists") << "5000"
                                               << "1000"
                                               << "Search Area Full";
        QTest::newRow("no number") << "lots"
                                   << "10"
                                   << "Search Complete";
    }
    void solutionsWantedAtGenerate() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, heading);
        // Sets the search up with an empty number; the text of the row goes in next, as a QString.
        smallSearch("");
        text("TextSolutions")->setText(typed);
        window_->generate();
        // The number really used is written back into the box, so the user sees 1000 in place of
        // 5000, or 10 in place of the word.
        QCOMPARE(text("TextSolutions")->text(), shown);
        QCOMPARE(list("ListCompositions")->count(), shown.toInt());
        QCOMPARE(dialogs_->informed.size(), 1);
        // Only the first two lines are compared; the third gives the elapsed time, which differs
        // from run to run.
        QCOMPARE(dialogs_->informed.front().section(QLatin1Char('\n'), 0, 1),
                 heading + QStringLiteral("\n") + shown + QStringLiteral(" Compositions Found."));
    }

    // --- splicing --------------------------------------------------------------------------

    void splicingControls() {
        QVERIFY(!find<QGroupBox>("FrameSplicing")->isEnabled());
        box("CheckSplice")->setChecked(true);
        QVERIFY(find<QGroupBox>("FrameSplicing")->isEnabled());
        QListWidget* available = list("ListMethods");
        QListWidget* selected = list("ListSelected");
        for (const char* name : {"Cambridge", "Plain", "Kent"}) {
            // CommandAdd takes the current item of the available list. constFirst() needs a match,
            // so the names must be Minor methods of that list.
            available->setCurrentItem(
                available->findItems(QString::fromLatin1(name), Qt::MatchExactly).constFirst());
            button("CommandAdd")->click();
        }
        QCOMPARE(itemsOf(selected), (QStringList{"Cambridge", "Plain", "Kent"}));
        selected->setCurrentRow(1);
        button("CommandDelete")->click();
        QCOMPARE(itemsOf(selected), (QStringList{"Cambridge", "Kent"}));
        // Row 1 was deleted and row 0 becomes current, so a further Delete has a definite item to
        // work on.
        QCOMPARE(selected->currentRow(), 0); // the one before the deleted one

        // Eight more on top of the two left make 10. Kent is still current in the available list,
        // so the same method is added each time, which shows that repeats are allowed.
        for (int i = 0; i < 8; ++i) button("CommandAdd")->click();
        QCOMPARE(selected->count(), 10);
        QVERIFY(dialogs_->failures.isEmpty());
        // The eleventh is refused with a message, and the list stays as it was.
        button("CommandAdd")->click();
        QCOMPARE(selected->count(), 10);
        QCOMPARE(dialogs_->failures,
                 QStringList{"A Maximum of 10 different methods can be Spliced.\n"
                             "Please remove a method before adding anymore"});

        // The box starts at 1, so one step gives the 2 checked below.
        find<NumberBox>("UpDownChangeMethodEvery")->step(+1);
        box("CheckLockJump")->setChecked(true);
        const GeneratorSettings s = window_->settings();
        QVERIFY(s.splicing);
        QCOMPARE(s.splicedMethods.size(), std::size_t{10});
        QCOMPARE(s.splicedMethods.front(), std::string("cambridge"));
        QCOMPARE(s.changeMethodEvery, 2);
        // The 10 is what the number box holds before anyone changes it; the tick alone brings it
        // into the settings.
        QCOMPARE(s.lockSplicesEvery, std::optional<int>(10));
    }

    void dragAndDropOfBlocks() {
        box("CheckSplice")->setChecked(true);
        QListWidget* available = list("ListMethods");
        QListWidget* selected = list("ListSelected");
        for (const char* name : {"Cambridge", "Plain"}) {
            available->setCurrentItem(
                available->findItems(QString::fromLatin1(name), Qt::MatchExactly).constFirst());
            button("CommandAdd")->click();
        }
        QListWidget* block1 = list("ListBlock0");
        QListWidget* block2 = list("ListBlock1");

        // Imitates a drag with the two events that matter, entering and letting go, sent straight
        // to the target and handled before sendEvent returns. The mime data stays with the
        // unique_ptr, since the events only refer to it. Targets are the viewports, because a Qt
        // item view gets its drag events there.
        const auto drop = [](QWidget* target, QPoint at, const SpliceDrag& drag) {
            std::unique_ptr<QMimeData> data(spliceMimeData(drag));
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(),
                               Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
        };
        // Near the lower edge, under the last item as long as the block holds only a few, so the
        // drop appends.
        const auto below = [](QListWidget* l) { return QPoint(5, l->viewport()->height() - 3); };
        // The centre of an item, where a drop inserts in front of it.
        const auto onItem = [](QListWidget* l, int row) {
            return l->visualItemRect(l->item(row)).center();
        };
        // From the selected list: at the end of an empty block, then in front of an item.
        drop(block1->viewport(), below(block1), {SpliceDrag::kSelectedList, 0, "Cambridge"});
        drop(block1->viewport(), below(block1), {SpliceDrag::kSelectedList, 1, "Plain"});
        // The same method goes in a second time, before row 0: Cambridge, Plain becomes Plain,
        // Cambridge, Plain. The selected list is only copied from and keeps both its methods.
        drop(block1->viewport(), onItem(block1, 0), {SpliceDrag::kSelectedList, 1, "Plain"});
        QCOMPARE(itemsOf(block1), (QStringList{"Plain", "Cambridge", "Plain"}));
        QCOMPARE(itemsOf(selected), (QStringList{"Cambridge", "Plain"}));
        // From one block to another: the item moves.
        drop(block2->viewport(), below(block2), {0, 1, "Cambridge"});
        QCOMPARE(itemsOf(block1), (QStringList{"Plain", "Plain"}));
        QCOMPARE(itemsOf(block2), (QStringList{"Cambridge"}));
        // Out of a block onto the frame (here over the available list): it leaves its block.
        drop(available->viewport(), QPoint(5, 5), {0, 0, "Plain"});
        QCOMPARE(itemsOf(block1), (QStringList{"Plain"}));
        // Let go over the selected list, a block's item leaves its block too: the selected
        // list takes nothing.
        drop(selected->viewport(), QPoint(5, 5), {1, 0, "Cambridge"});
        QCOMPARE(block2->count(), 0);
        QCOMPARE(itemsOf(selected), (QStringList{"Cambridge", "Plain"}));

        GeneratorSettings s = window_->settings();
        QCOMPARE(s.blocks[0], (std::vector<std::string>{"plain"}));
        QVERIFY(s.blocks[1].empty());
        button("CommandClearBlocks")->click();
        QCOMPARE(block1->count(), 0);
    }

    void addMethodToListKeepsOneOfEach() {
        const int before = list("ListMethods")->count();
        // One new name adds one entry. The second call differs only in its capitals and the third
        // names a method already in the list, so neither adds anything.
        window_->addMethodToList(QStringLiteral("Bristol Surprise"));
        window_->addMethodToList(QStringLiteral("bristol surprise"));
        window_->addMethodToList(QStringLiteral("Cambridge"));
        QCOMPARE(list("ListMethods")->count(), before + 1);
        QVERIFY(!list("ListMethods")
                     ->findItems(QStringLiteral("Bristol Surprise"), Qt::MatchExactly)
                     .isEmpty());
    }

    // --- runs ------------------------------------------------------------------------------

    void aSearchListsItsCompositions() {
        smallSearch("20");
        window_->tabs()->setCurrentIndex(5);
        // Returns when the search is over, so the listing, the panels and the report can be
        // checked at once.
        window_->generate();

        // The message is chosen with a test for empty, since front() must not be called on an
        // empty list.
        QVERIFY2(errors_->shown.empty(),
                 errors_->shown.empty() ? "" : errors_->shown.front().message.c_str());
        QListWidget* listing = list("ListCompositions");
        QCOMPARE(listing->count(), 20);
        QVERIFY(listing->item(0)->text().startsWith(QStringLiteral("1) ")));
        // The first line is chosen by the run itself, so Copy to Editor has a composition to take
        // without a click in the list.
        QCOMPARE(listing->currentRow(), 0);
        QVERIFY(button("CommandExpand")->isEnabled());
        QVERIFY(button("CommandSaveAll")->isEnabled());
        QVERIFY(button("CommandCGgo")->isEnabled());
        QVERIFY(find<QWidget>("FrameCallsTab")->isEnabled());
        QCOMPARE(window_->statusPanel(2)->text(), QStringLiteral("Solutions 20"));
        QVERIFY(window_->statusPanel(3)->text().startsWith(QStringLiteral("Failures  ")));
        QCOMPARE(window_->statusPanel(5)->text(), QString());
        QCOMPARE(dialogs_->informed.size(), 1);
        const QStringList report = dialogs_->informed.front().split(QLatin1Char('\n'));
        QCOMPARE(report.size(), 3);
        // Reaching the number of solutions asked for counts as a complete search, not as an
        // interrupted one.
        QCOMPARE(report[0], QStringLiteral("Search Complete"));
        QCOMPARE(report[1], QStringLiteral("20 Compositions Found."));
        QVERIFY(report[2].endsWith(QStringLiteral("s Time Elapsed")));

        // Choosing a line shows its composition text.
        listing->setCurrentRow(5);
        const QString shown = find<QPlainTextEdit>("TextOutput")->toPlainText();
        QString expected =
            QString::fromStdString(window_->generator().compositionText(6, clock_.shortDate()));
        // The text box gives back plain line feeds, so the expected text has to lose its carriage
        // returns before the comparison.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(shown, expected);
        QVERIFY(shown.startsWith(QStringLiteral("Plain Minor\n")));
    }

    void aSettingTheRunCannotUseIsReported() {
        // Bell 3 stands twice and bell 4 is missing, so the run stops before it searches.
        text("TextStart")->setText(QStringLiteral("12335678"));
        window_->generate();
        QCOMPARE(errors_->shown.size(), std::size_t{1});
        QCOMPARE(errors_->shown.front().message,
                 std::string("Illegal or Duplicate Character '3'\r\nIn Starting Change"));
        QVERIFY(dialogs_->informed.isEmpty()); // no report after an error
        // The controls that a run locks must be free again after an error too, or the user could
        // not put the setting right.
        QVERIFY(button("CommandCGgo")->isEnabled());
        QVERIFY(find<QWidget>("FrameMethodTab")->isEnabled());
        QCOMPARE(window_->statusPanel(5)->text(), QString());
    }

    void copyToEditorAsksAboutUnsavedWork() {
        smallSearch("3");
        window_->generate();
        // The editor now holds text of its own that has not been saved, which is what makes the
        // copy ask first.
        editor_->replaceText(QStringLiteral("my own work"), true, false);
        dialogs_->questionAnswers = {UserDialogs::Answer::Cancel};
        button("CommandExpand")->click();
        // Cancel must leave the editor as it was.
        QCOMPARE(editor_->textBox()->toPlainText(), QStringLiteral("my own work"));
        QCOMPARE(dialogs_->questions.size(), 1);

        // No means not saving the old text, and the copy goes ahead.
        dialogs_->questionAnswers = {UserDialogs::Answer::No};
        button("CommandExpand")->click();
        QCOMPARE(editor_->textBox()->toPlainText(),
                 find<QPlainTextEdit>("TextOutput")->toPlainText());
        // The copied text counts as unsaved and has no file, so closing asks about it and a later
        // save cannot land in the file of an earlier composition.
        QVERIFY(editor_->editorModified());
        QCOMPARE(editor_->compositionPath(), QString());
        QCOMPARE(editor_->windowTitle(), QStringLiteral("Composition Editor"));
    }

    // A Generate click that waited behind a Go is let through by the Go's event pump: it
    // must not start a search inside the Go, which would keep the Go (and everything that
    // waits for it) from finishing until the whole search is over.
    void generateDoesNothingWhileAGoRings() {
        MainWindow main(sharedTables(), ShellServices{dialogs_.get(), errors_.get()});
        useGeneratorOf(main);
        smallSearch("3");
        int finished = 0;
        connect(window_, &GeneratorWindow::runFinished, this, [&finished] { ++finished; });
        bool fired = false, ringingThen = false;
        // A timer of zero length fires as soon as events are handled, and that happens inside the
        // Go. The captured locals are still alive then, because goCommand() has not returned.
        QTimer::singleShot(0, this, [&] {
            fired = true;
            ringingThen = main.workspace().ringing();
            window_->generate();
        });
        main.editor()->replaceText(QString::fromLatin1(kLongRing), false, true);
        main.goCommand();
        // These two checks guard the test itself: the timer must have fired, and while the Go was
        // ringing. Otherwise the zero count below would prove nothing.
        QVERIFY(fired);
        QVERIFY(ringingThen);
        QCOMPARE(finished, 0);
        QCOMPARE(list("ListCompositions")->count(), 0);
        QVERIFY(dialogs_->informed.isEmpty());
        QVERIFY(errors_->shown.empty());
        // The Go rang all of its 6000 changes, so the refused Generate did not cut it short.
        QVERIFY(main.statusPanel(2)->text().startsWith(QStringLiteral("False Touch 6000 ")));

        // With the Go over, Generate searches.
        window_->generate();
        QCOMPARE(finished, 1);
        QCOMPARE(list("ListCompositions")->count(), 3);
    }

    void stopEndsALongSearch() {
        // The search would not end by itself in the time of a test, so generate() returns only
        // because of the Stop click made from the progress handler.
        longSearch();
        int ticks = 0;
        connect(window_, &GeneratorWindow::progressShown, this, [&ticks] { ++ticks; });
        // A failed check in here leaves only the handler. The Stop click comes last, so after such
        // a failure the search would go on without it.
        atFirstProgress([this] {
            // The run is under way: the settings cannot change under it.
            QVERIFY(window_->running());
            QVERIFY(!find<QWidget>("FrameMethodTab")->isEnabled());
            QVERIFY(!button("CommandCGgo")->isEnabled());
            QVERIFY(!button("CommandSaveAll")->isEnabled());
            QVERIFY(window_->statusPanel(3)->text().startsWith(QStringLiteral("Failures ")));
            // The progress bar: a run of the letter l, 108 of them for the maximum length.
            const QString bar = window_->statusPanel(5)->text();
            // The bar grows with the length reached, so at the first report any size up to 108 is
            // right, as long as it holds nothing but the letter.
            QVERIFY2(bar.size() <= 108 && bar.count(QLatin1Char('l')) == bar.size(),
                     qPrintable(bar));
            QTest::mouseClick(button("CommandCGStop"), Qt::LeftButton);
        });
        window_->generate();

        QVERIFY(!window_->running());
        // No second report may come after the Stop: the search has to end before its next one.
        QCOMPARE(ticks, 1);
        QCOMPARE(dialogs_->informed.size(), 1);
        QVERIFY2(dialogs_->informed.front().startsWith(QStringLiteral("Search Interrupted\n")),
                 qPrintable(dialogs_->informed.front()));
        QVERIFY(find<QWidget>("FrameMethodTab")->isEnabled());
        QVERIFY(button("CommandCGgo")->isEnabled());
    }

    void closingWhileSearchingAsksFirst() {
        longSearch();
        // The answers are used in order, No at the first report and Yes at the second.
        dialogs_->questionAnswers = {UserDialogs::Answer::No, UserDialogs::Answer::Yes};
        int ticks = 0;
        connect(window_, &GeneratorWindow::progressShown, this, [this, &ticks] {
            ++ticks;
            if (ticks == 1) {
                // No: the search goes on, the window stays.
                QVERIFY(!window_->close());
                QVERIFY(window_->running());
            } else if (ticks == 2) {
                // Yes: the search stops and the window goes once it has unwound.
                QVERIFY(!window_->close());
                QVERIFY(window_->closePending());
            }
        });
        window_->generate();
        QCOMPARE(dialogs_->questions,
                 QStringList(2, QString::fromLatin1(GeneratorWindow::kStillRunningQuestion)));
        QVERIFY(dialogs_->informed.isEmpty()); // no report for a search the user ended
        // The deletion needs the event loop, so the test waits for it. window_ then turns null by
        // itself, and cleanup() deletes nothing.
        QTRY_VERIFY(window_.isNull());
    }

    void closingTheProgramWhileSearching_data() {
        QTest::addColumn<bool>("goInTheWay");
        QTest::newRow("the program ends once the search has unwound") << false;
        // A Go is ringing when the close the search waited for arrives: that close is
        // refused, and the next one asks about the unsaved work again.
        QTest::newRow("a Go refuses that close") << true;
    }
    void closingTheProgramWhileSearching() {
        QFETCH(bool, goInTheWay);
        MainWindow main(sharedTables(), ShellServices{dialogs_.get(), errors_.get()});
        useGeneratorOf(main);
        longSearch();
        // Leaves the editor with unsaved text, so closing the program has two things to ask: first
        // about the text, then about the search.
        main.editor()->replaceText(QString::fromLatin1(kLongRing), true, false);
        // Not saved, then: stop the search.
        dialogs_->questionAnswers = {UserDialogs::Answer::No, UserDialogs::Answer::Yes};
        // Refused for now: the main window cannot go while a search is running inside its
        // generator.
        atFirstProgress([&main] { QVERIFY(!main.close()); });
        if (goInTheWay) {
            // Connected after the main window's own handler, which sends the close on.
            connect(window_, &GeneratorWindow::runFinished, &main, [&main] { main.goCommand(); });
        }
        window_->generate();
        // Two questions and no more: the close that follows the search must not ask about the text
        // again.
        QCOMPARE(dialogs_->questions.size(), 2);
        QCOMPARE(dialogs_->questions[1],
                 QString::fromLatin1(GeneratorWindow::kStillRunningQuestion));
        if (!goInTheWay) {
            QTRY_VERIFY(!main.isVisible());
            return;
        }
        QVERIFY(main.statusPanel(2)->text().startsWith(QStringLiteral("False Touch 6000 ")));
        // Gives any close that is still waiting the chance to act, so the check that the window is
        // visible means it was really dropped.
        QCoreApplication::processEvents();
        QVERIFY(main.isVisible());
        QVERIFY(main.editor()->editorModified());
        // The composition is still unsaved: the next close asks about it.
        dialogs_->questionAnswers = {UserDialogs::Answer::Cancel};
        QVERIFY(!main.close());
        QCOMPARE(dialogs_->questions.size(), 3);
        // The same question about the unsaved text as at the start: the earlier No counted only
        // for the close that was refused.
        QCOMPARE(dialogs_->questions[2], dialogs_->questions[0]);
        QVERIFY(main.isVisible());
        // Lets the main window go at last, which also shows that nothing left over from the
        // refused close stands in the way.
        dialogs_->questionAnswers = {UserDialogs::Answer::No};
        QVERIFY(main.close());
    }

    // The help and the print preview, opened before the generator (which was closed and
    // opened again), stay open when the user keeps the search running.
    void keepingTheSearchRunningClosesNoWindow() {
        MainWindow main(sharedTables(), ShellServices{dialogs_.get(), errors_.get()});
        useGeneratorOf(main);
        QVERIFY(window_->close());
        // The old generator must be gone before showGenerator() is called again, so that a new
        // window is made and takes its place behind the other two.
        QTRY_VERIFY(!main.generator());
        main.showHelp();
        main.showPrintPreview();
        main.showGenerator();
        window_ = main.generator();
        const QList<QMdiSubWindow*> order = main.mdiArea()->subWindowList();
        // The test is worth something only in this order: a close that goes through the windows
        // one after the other would reach the help and the preview before the generator could
        // refuse.
        QVERIFY(order.indexOf(main.helpWindow()) < order.indexOf(window_.data()));
        QVERIFY(order.indexOf(main.printPreview()) < order.indexOf(window_.data()));
        // These pointers turn null if the windows are deleted, so the checks below notice a
        // deleted window as well as a hidden one.
        QPointer<HelpWindow> help = main.helpWindow();
        QPointer<PrintPreviewWindow> preview = main.printPreview();

        longSearch();
        dialogs_->questionAnswers = {UserDialogs::Answer::No};
        atFirstProgress([&] {
            QVERIFY(!main.close());
            QVERIFY(window_->running());
            QVERIFY(help && help->isVisible());
            QVERIFY(preview && preview->isVisible());
        });
        // Runs at the same report as the handler above, but after it, so the search is stopped
        // once the refused close has been checked.
        atFirstProgress([this] { window_->stop(); });
        window_->generate();
        QCOMPARE(dialogs_->questions,
                 QStringList{QString::fromLatin1(GeneratorWindow::kStillRunningQuestion)});
        // Lets waiting closes and deletions take place first, so a window that was only marked for
        // closing would show up here.
        QCoreApplication::processEvents();
        QVERIFY(help && help->isVisible());
        QVERIFY(preview && preview->isVisible());
        QVERIFY(main.isVisible());
    }

    // Use Method and Paste write into the generator's opening box, and Use Method selects the
    // inherited opening: while a search runs, they would change the settings its listing is
    // being made from. The editor takes them meanwhile.
    void aRunningSearchTakesNoTextFromUseMethodOrPaste_data() {
        QTest::addColumn<bool>("inherit");
        QTest::newRow("from the generator's own options") << false;
        QTest::newRow("from an inherited opening") << true;
    }
    void aRunningSearchTakesNoTextFromUseMethodOrPaste() {
        QFETCH(bool, inherit);
        MainWindow main(sharedTables(), ShellServices{dialogs_.get(), errors_.get()});
        useGeneratorOf(main);
        // A small library of its own, with one Major method, keeps the test apart from the methods
        // installed on the machine. The folder is removed when the test ends.
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("library")));
        QFile library(data.filePath(QStringLiteral("library/P8")));
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write("***\r\nNewMethod a x1\r\n");
        // Closed before the tab reads it, so that the written lines have left the buffer and are
        // in the file.
        library.close();
        MethodsLibraryTab* tab = main.methodsLibrary();
        tab->setDataFolders({std::filesystem::path(data.path().toStdString())});
        tab->stageList()->setCurrentIndex(tab->stageList()->findText(QStringLiteral("Major")));
        tab->typeList()->setCurrentIndex(0);
        tab->loadLibrary();
        // Shows that the folder was found and read; without a method to choose, Use Method would
        // have nothing to write and the checks below would mean little.
        QCOMPARE(tab->methodList()->count(), 1);
        tab->methodList()->setCurrentRow(0);

        if (inherit)
            longInheritedSearch();
        else
            longSearch();
        QVERIFY(!window_->isMinimized());
        // The state before the run, to compare with afterwards: the opening text, and below it the
        // number of methods on offer.
        const QString opening = window_->openingTextBox()->toPlainText();
        const int methods = list("ListMethods")->count();
        // Emptied, so that what the editor holds later can only come from the paste and from Use
        // Method.
        main.editor()->replaceText(QString(), false, true);
        atFirstProgress([&] {
            QApplication::clipboard()->setText(QStringLiteral("pasted"));
            main.paste();
            tab->useMethod();
            QVERIFY(window_->running());
        });
        // Fires right after the handler above, at the same report, so text is offered while the
        // search is still running and the search then ends.
        atFirstProgress([this] { window_->stop(); });
        window_->generate();
        // The window still shows what the listing was made from.
        QVERIFY(!window_->running());
        QCOMPARE(window_->openingTextBox()->toPlainText(), opening);
        // Use Method normally switches to the inherited opening, so this has to be checked even
        // when the text box was left alone.
        QCOMPARE(window_->inheritsOpening(), inherit);
        QCOMPARE(list("ListMethods")->count(), methods);
        const QString edited = main.editor()->textBox()->toPlainText();
        // Both texts went to the editor, the pasted word first and the method after it: they were
        // sent elsewhere and not lost.
        QVERIFY2(edited.startsWith(QStringLiteral("pasted")), qPrintable(edited));
        QVERIFY2(edited.contains(QStringLiteral("NewMethod(N)=x1")), qPrintable(edited));

        // With the search over, the generator takes the method again.
        tab->useMethod();
        QVERIFY(window_->openingTextBox()->toPlainText().contains(QStringLiteral("NewMethod")));
        QVERIFY(window_->inheritsOpening());
    }

    void copyToEditorThenGoRingsItTrue_data() {
        QTest::addColumn<bool>("inherit");
        QTest::addColumn<int>("shortest");
        // A plain course of Plain Bob Minor is 5 leads of 12, or 60 changes. Asking for at least
        // 61 makes sure that the touch rung below has calls in it.
        QTest::newRow("Plain Bob Minor from the generator's options") << false << 61;
        // The opening is pasted into the generator's own composition box.
        QTest::newRow("Cambridge Major from an inherited opening") << true << 1000;
    }
    void copyToEditorThenGoRingsItTrue() {
        QFETCH(bool, inherit);
        QFETCH(int, shortest);
        MainWindow main(sharedTables(), ShellServices{dialogs_.get(), errors_.get()});
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.showGenerator();
        delete window_.data();
        window_ = main.generator();
        if (inherit) {
            window_->selectInheritOpening();
            // With the inherited opening selected, the paste goes to the generator and not to the
            // editor. The composition is Cambridge Major with two calls under the headings W, B
            // and H.
            QApplication::clipboard()->setText(QStringLiteral("Major\ncambridge\nW B H\n-   -"));
            main.paste();
            // Only the first 100 changes are kept; the search goes on from there.
            text("TextInheritChanges")->setText(QStringLiteral("100"));
            button("CommandBobAll")->click();
            text("TextCGminchanges")->setText(QStringLiteral("1000"));
            text("TextCGmaxchanges")->setText(QStringLiteral("1400"));
            text("TextSolutions")->setText(QStringLiteral("5"));
        } else {
            smallSearch("20");
        }
        window_->generate();
        QVERIFY2(errors_->shown.empty(),
                 errors_->shown.empty() ? "" : errors_->shown.front().message.c_str());

        // The longest touch listed, as the composer would pick it.
        QListWidget* listing = list("ListCompositions");
        // Row 0 is read just below, so the list must not be empty.
        QVERIFY(listing->count() > 0);
        int row = 0;
        for (int i = 1; i < listing->count(); ++i)
            if (listedLength(listing->item(i)->text()) > listedLength(listing->item(row)->text()))
                row = i;
        const int length = listedLength(listing->item(row)->text());
        QVERIFY(length >= shortest);
        listing->setCurrentRow(row);
        // The main window's editor holds no unsaved work here, so no question comes up and no
        // answer is prepared.
        button("CommandExpand")->click();
        QCOMPARE(main.editor()->textBox()->toPlainText(),
                 find<QPlainTextEdit>("TextOutput")->toPlainText());

        main.goCommand();
        QVERIFY2(errors_->shown.empty(),
                 errors_->shown.empty() ? "" : errors_->shown.front().message.c_str());
        // The Go rings the copied text afresh. Its verdict and its length must both agree with the
        // listing line, which ties the search to the program's own proof of the touch.
        const QString status = main.statusPanel(2)->text();
        QVERIFY2(status.startsWith(QStringLiteral("True Touch %1 Changes.").arg(length)),
                 qPrintable(status));
    }

    void saveAllWritesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("generated.txt"));
        // Nothing to save until a run has ended.
        QVERIFY(!button("CommandSaveAll")->isEnabled());
        smallSearch("3");
        window_->generate();
        // Drops the report of the run, so the checks that follow see only what Save All says.
        dialogs_->informed.clear();

        // A cancelled dialog writes nothing.
        button("CommandSaveAll")->click();
        QVERIFY(!QFile::exists(path));
        QVERIFY(dialogs_->informed.isEmpty());

        dialogs_->saveAnswers = {path};
        button("CommandSaveAll")->click();
        QCOMPARE(dialogs_->saveQuestions.last().title, QStringLiteral("Save All Compositions"));
        QCOMPARE(dialogs_->informed, QStringList{"All Compositions Saved"});
        // The file is compared byte by byte, so its line ends are checked too. The date in it
        // comes from the fixed clock.
        const QByteArray bytes = readBytes(path);
        QCOMPARE(bytes, QByteArray::fromStdString(window_->generator().saveAllText("01/02/2024")));
        QVERIFY(bytes.startsWith("Compositions Generated by Tollmarch Version 4.2.1 on "
                                 "01/02/2024\r\n\r\n====================Composition 1"));
        // One heading for each of the three compositions asked for.
        QCOMPARE(bytes.count("====================Composition "), 3);
        QVERIFY(bytes.endsWith("====================End of Compositions"
                               "====================\r\n\r\n"));
        // Saving the editor's composition later does not use the generator's file.
        QCOMPARE(editor_->compositionPath(), QString());
    }

    // A run clears the compositions of the last one as it starts: after an error or a run
    // that found nothing, Save All would replace an earlier file with an empty list.
    void saveAllNeedsCompositions() {
        QPushButton* saveAll = button("CommandSaveAll");
        smallSearch("3");
        // A run with results comes first, so that there are earlier compositions which the failed
        // run must clear.
        window_->generate();
        QVERIFY(saveAll->isEnabled());

        // An error before the search.
        text("TextStart")->setText(QStringLiteral("12335678"));
        // The run stops with an error before it searches, yet the old list is already gone, and
        // the button must follow.
        window_->generate();
        QCOMPARE(errors_->shown.size(), std::size_t{1});
        QVERIFY(window_->generator().compositions().empty());
        QVERIFY(!saveAll->isEnabled());

        text("TextStart")->setText(QStringLiteral("12345678"));
        window_->generate();
        // Back on after a good run, so the off state checked at the end comes from the empty
        // search and not from the error before.
        QVERIFY(saveAll->isEnabled());

        // A search that finds nothing: no touch of Plain Bob Minor is 61 changes long.
        text("TextCGminchanges")->setText(QStringLiteral("61"));
        text("TextCGmaxchanges")->setText(QStringLiteral("61"));
        dialogs_->informed.clear();
        window_->generate();
        // Still the one error from before: finding nothing is reported as a result, not as an
        // error.
        QCOMPARE(errors_->shown.size(), std::size_t{1});
        QCOMPARE(dialogs_->informed.size(), 1);
        QVERIFY2(dialogs_->informed[0].contains(QStringLiteral("\n0 Compositions Found.")),
                 qPrintable(dialogs_->informed[0]));
        QVERIFY(!saveAll->isEnabled());
        // Nor does Save All itself ask for a file.
        window_->saveAll();
        QVERIFY(dialogs_->saveQuestions.isEmpty());
    }

    void saveAllReportsAFileItCannotWrite() {
        smallSearch("2");
        window_->generate();
        dialogs_->informed.clear();
        // The folder does not exist, so no file can be made there.
        dialogs_->saveAnswers = {QStringLiteral("/nonexistent-folder/generated.txt")};
        button("CommandSaveAll")->click();
        QCOMPARE(dialogs_->failures.size(), 1);
        // Only the first line is fixed; what follows it is left unchecked.
        QVERIFY(dialogs_->failures.front().startsWith(
            QStringLiteral("The compositions could not be saved.\n")));
        QVERIFY(dialogs_->informed.isEmpty());
    }

    void saveAllLeavesAFileItCannotReplaceAsItWas_data() { addBlockedTargetRows(); }
    void saveAllLeavesAFileItCannotReplaceAsItWas() {
        QFETCH(BlockedTarget::Kind, kind);
        // Root is not held back by file permissions, so a kind that rests on them would prove
        // nothing for that user.
        SKIP_BLOCKED_TARGET_AS_ROOT(kind);
        // Set up before the save and asked afterwards whether it is unchanged: a failed save must
        // leave the old content, not a cut or half-written file.
        const BlockedTarget target(kind);
        smallSearch("2");
        window_->generate();
        dialogs_->informed.clear();
        dialogs_->saveAnswers = {target.path()};
        button("CommandSaveAll")->click();
        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(dialogs_->failures.front().startsWith(
            QStringLiteral("The compositions could not be saved.\n")));
        QVERIFY(dialogs_->informed.isEmpty());
        QVERIFY(target.unchanged());
    }
};

QTEST_MAIN(GeneratorWindowTest)
#include "GeneratorWindowTest.moc"
