// The Methods Library tab of the Options window: its lists, Load Library with every message,
// Find, and Use Method into the editor and into the generator's opening box.
#include "GuiTestSupport.h"

#include "ringing/Errors.h"
#include "shell/EditorWindow.h"
#include "shell/GeneratorWindow.h"
#include "shell/MainWindow.h"
#include "shell/MethodsLibraryTab.h"
#include "shell/OptionsWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

namespace {

// Stage and type indexes of the tab's lists.
constexpr int kUserFile = 0;
// A stage's index is its number of bells less 4, so Minor (6) is 2 and Major (8) is 4. Index 0 is
// the user file. The generator test relies on this when it passes stage - 4 to choose().
constexpr int kMinor = 2;
constexpr int kMajor = 4;
// The type supplies the letter of the library file's name and the stage its number: Surprise Major
// is read from S8, Plain (Bob) Minor from P6.
constexpr int kSurprise = 1;
constexpr int kPlain = 0;

// The first line must begin with three asterisks for the file to count as a library. Each method
// line holds a name, a code letter and the notation, parted by blanks. The Zzz line is expected to
// be left out silently, so five lines give four methods. The order is neither alphabetical nor by
// case, so the tests also show that the list keeps the file's order, and "camberwell" after
// "Cambridge" gives Find two names with a common start.
const char* const kSurpriseMajor = "*** a few Surprise Major methods\r\n"
                                   "Bristol m x58x14.58x58.36.14x14.58x14x18\r\n"
                                   "Cambridge b x38x14x1258x36x14x58x16x78\r\n"
                                   "Zzz the b codes end here\r\n"
                                   "camberwell b x38x14x56x16x12x58x14x58\r\n"
                                   "Yorkshire b x38x14x58x16x12x38x14x78\r\n";

} // namespace

// Each test gets a new window and a new temporary data folder, so the list, the boxes and the
// enabled state of Use Method start afresh. The tests drive the tab through its widgets or by
// calling its methods directly, then read the results from the lists, the text boxes and the
// messages recorded in dialogs_.
class MethodLibraryTabTest : public MainWindowFixture {
    Q_OBJECT

private:
    // Held by pointer so that init() can make a new directory for each test and cleanup() can
    // delete it, with its files, when the test ends.
    std::unique_ptr<QTemporaryDir> data_;

    // Looked up at each call and not stored, because the window that owns the tab is replaced
    // between tests.
    MethodsLibraryTab* tab() const { return window_->methodsLibrary(); }
    QPlainTextEdit* editorBox() const { return window_->editor()->textBox(); }
    // The tab is given the parent folder and looks in its "library" subfolder itself, so files
    // must be written here to be found.
    QString libraryFolder() const { return data_->path() + QStringLiteral("/library"); }

    // Opening with WriteOnly truncates, which lets a test replace a library it wrote earlier. Text
    // mode is not set, so the bytes, with their \r\n endings, reach the disk unchanged. The QFile
    // destructor closes and flushes the file before the tab reads it. A failed QVERIFY returns
    // from this helper only, while the calling test runs on.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeLibrary(const char* name, const QByteArray& bytes) {
        writeFile(libraryFolder() + QLatin1Char('/') + QLatin1String(name), bytes);
    }
    // Must come before loadLibrary(), since a change of either index empties the method list.
    void choose(int stage, int type) {
        tab()->stageList()->setCurrentIndex(stage);
        tab()->typeList()->setCurrentIndex(type);
    }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < tab()->methodList()->count(); ++i)
            names << tab()->methodList()->item(i)->text();
        return names;
    }
    // Reads the selection and not the current item, because clearSelection() can leave a current
    // item behind. With nothing selected the result is an empty string.
    QString selected() const {
        const QList<QListWidgetItem*> items = tab()->methodList()->selectedItems();
        return items.isEmpty() ? QString() : items.front()->text();
    }
    void select(const QString& name) {
        const QList<QListWidgetItem*> found =
            tab()->methodList()->findItems(name, Qt::MatchExactly);
        // On a mismatch QCOMPARE returns from the helper, so front() is never reached on an empty
        // list. It also guards against duplicate names.
        QCOMPARE(found.size(), 1);
        tab()->methodList()->setCurrentItem(found.front());
    }
    // The common starting point of many tests: S8 is written, Major and Surprise are chosen, four
    // methods are listed and Use Method is enabled.
    void loadSurpriseMajor() {
        writeLibrary("S8", kSurpriseMajor);
        choose(kMajor, kSurprise);
        tab()->loadLibrary();
        QCOMPARE(listed().size(), 4);
    }

private Q_SLOTS:
    // Qt Test runs this once before the first test, while init() and cleanup() run around each
    // one.
    void initTestCase() { sharedTables(); }
    void init() {
        data_ = std::make_unique<QTemporaryDir>();
        // The subfolder has to exist before writeFile() can create anything in it, as QFile does
        // not make directories.
        QVERIFY(QDir(data_->path()).mkdir(QStringLiteral("library")));
        QVERIFY(openWindow());
        QVERIFY(tab());
        // Can only be done once the window has made the tab. From here on, loads look in the
        // temporary folder.
        tab()->setDataFolders({std::filesystem::path(data_->path().toStdString())});
    }
    void cleanup() {
        // The window goes first, so that it is closed before the folder it was pointed at is
        // deleted.
        closeWindow();
        data_.reset();
    }

    void theTabStartsWithMajorSurpriseAndNothingToUse() {
        QCOMPARE(window_->options()->methodsLibraryPage()->findChild<MethodsLibraryTab*>(), tab());
        QStringList stages;
        for (int i = 0; i < tab()->stageList()->count(); ++i)
            stages << tab()->stageList()->itemText(i);
        // The order matters as much as the names: after User File the entries run from 5 bells at
        // index 1 to 16 at index 12, which the index arithmetic needs.
        QCOMPARE(stages, (QStringList{"User File", "Doubles", "Minor", "Triples", "Major", "Caters",
                                      "Royal", "Cinques", "Maximus", "Thirteen", "Fourteen",
                                      "Fifteen", "Sixteen"}));
        QStringList types;
        for (int i = 0; i < tab()->typeList()->count(); ++i)
            types << tab()->typeList()->itemText(i);
        QCOMPARE(types, (QStringList{"Plain (Bob)", "Surprise", "Delight", "Alliance", "Treble Bob",
                                     "Principles", "Treble Place"}));
        QCOMPARE(tab()->stageList()->currentText(), QStringLiteral("Major"));
        QCOMPARE(tab()->typeList()->currentText(), QStringLiteral("Surprise"));
        QCOMPARE(tab()->loadButton()->text(), QStringLiteral("Load Library"));
        QCOMPARE(tab()->useButton()->text(), QStringLiteral("Use Method"));
        // The button stays disabled until a load succeeds. The direct call to useMethod() below
        // bypasses the button, so the method itself has to cope with an empty list.
        QVERIFY(!tab()->useButton()->isEnabled());
        QCOMPARE(tab()->methodList()->count(), 0);
        QStringList labels;
        for (QLabel* label : tab()->findChildren<QLabel*>()) labels << label->text();
        QCOMPARE(labels, (QStringList{"Number of Bells", "Method Type", "Find :"}));
        // With nothing listed, Use Method does nothing.
        tab()->useMethod();
        QCOMPARE(editorBox()->toPlainText(), QString());
    }

    void loadListsTheFileOfTheStageAndType() {
        writeLibrary("S8", kSurpriseMajor);
        // Stale text in the Find box, to show that a load clears it. No choice of stage or type is
        // needed, because the tab starts on Major and Surprise.
        tab()->findBox()->setText(QStringLiteral("left from before"));
        QTest::mouseClick(tab()->loadButton(), Qt::LeftButton);
        QCOMPARE(listed(), (QStringList{"Bristol", "Cambridge", "camberwell", "Yorkshire"}));
        // entries() runs parallel to the rows of the list and keeps the whole line of the file,
        // without its line ending.
        QCOMPARE(tab()->entries()[1].line, std::string("Cambridge b x38x14x1258x36x14x58x16x78"));
        QCOMPARE(tab()->findBox()->text(), QString());
        QVERIFY(tab()->useButton()->isEnabled());
        QVERIFY(dialogs_->errors.isEmpty());

        // Another stage or type empties the list; Use Method stays enabled.
        tab()->stageList()->setCurrentIndex(kMinor);
        QCOMPARE(tab()->methodList()->count(), 0);
        QVERIFY(tab()->entries().empty());
        QVERIFY(tab()->useButton()->isEnabled());
        // Fills the list again, so that the change of type alone can be seen to empty it.
        loadSurpriseMajor();
        tab()->typeList()->setCurrentIndex(kPlain);
        QCOMPARE(tab()->methodList()->count(), 0);
    }

    void aMissingFileIsReportedAndTheListStays() {
        loadSurpriseMajor();
        // The file vanishes after a good load, with stage and type unchanged, so nothing but the
        // failed load could alter the list.
        QVERIFY(QFile::remove(libraryFolder() + QStringLiteral("/S8")));
        tab()->loadLibrary();
        QCOMPARE(dialogs_->errors.size(), 1);
        QCOMPARE(dialogs_->errors[0].title, QStringLiteral("Error Loading Library File"));
        QCOMPARE(dialogs_->errors[0].text, QStringLiteral("Library File for Surprise Major Not "
                                                          "Found\n") +
                                               libraryFolder() + QStringLiteral("/S8"));
        // A missing file leaves the earlier methods in place, unlike an invalid one, which empties
        // the list.
        QCOMPARE(listed().size(), 4);

        // No library folder anywhere: the message names the one beside the program.
        choose(kMinor, kPlain);
        // Neither folder exists. The message is expected to name the first of the two, with P6
        // made from Plain and 6 bells.
        tab()->setDataFolders({"/nonexistent-tollmarch-a", "/nonexistent-tollmarch-b"});
        tab()->loadLibrary();
        QCOMPARE(dialogs_->errors.size(), 2);
        QCOMPARE(dialogs_->errors[1].text,
                 QStringLiteral("Library File for Plain (Bob) Minor Not Found\n"
                                "/nonexistent-tollmarch-a/library/P6"));
        // The choice of Minor emptied the list, yet the button keeps the state that the first load
        // gave it.
        QVERIFY(tab()->useButton()->isEnabled());
    }

    void aFileThatIsNoLibraryIsReportedAndNothingListed() {
        loadSurpriseMajor();
        // The file is found but its first line lacks the asterisks, so even its well-formed method
        // line is not taken.
        writeLibrary("S8", "Cambridge b x38\r\n");
        tab()->loadLibrary();
        QCOMPARE(dialogs_->errors.size(), 1);
        QCOMPARE(dialogs_->errors[0].title, QString());
        QCOMPARE(dialogs_->errors[0].text,
                 libraryFolder() + QStringLiteral("/S8  is Not a Valid Library File"));
        QCOMPARE(tab()->methodList()->count(), 0);
    }

    // Differs from the test above in having no good load before it, so the button has never been
    // enabled.
    void anInvalidFirstLoadLeavesUseMethodDisabled() {
        writeLibrary("S8", "no stars\r\n");
        tab()->loadLibrary();
        QCOMPARE(dialogs_->errors.size(), 1);
        QVERIFY(!tab()->useButton()->isEnabled());
    }

    void aLineWithoutABlankIsReportedAndTheLoadGoesOn() {
        writeLibrary("S8", "***\r\nCambridge b x38x14x1258x36x14x58x16x78\r\nBroken\r\n"
                           "Yorkshire b x38x14x58x16x12x38x14x78\r\n\r\n");
        tab()->loadLibrary();
        QCOMPARE(listed(), (QStringList{"Cambridge", "Yorkshire"}));
        QCOMPARE(dialogs_->errors.size(), 1);
        QCOMPARE(dialogs_->errors[0].text,
                 QStringLiteral("Lines 3 and 5 of\n") + libraryFolder() +
                     QStringLiteral("/S8\nhave no blank between a method's name and its "
                                    "notation, so they name no method and were left out."));
        QVERIFY(tab()->useButton()->isEnabled());
    }

    void aUserFileIsChosenInTheDialog() {
        const QString path = data_->path() + QStringLiteral("/my methods.txt");
        writeFile(path, "*** mine\r\nHome b x36x14x12x36x14x56\r\n");
        choose(kUserFile, kSurprise);
        // A cancelled dialog does nothing.
        tab()->loadLibrary();
        // With no answer queued in openAnswers the dialog counts as cancelled. The question is
        // still recorded, which proves that the user file goes through the dialog.
        QCOMPARE(dialogs_->openQuestions.size(), 1);
        QCOMPARE(dialogs_->openQuestions[0].filter, QString());
        QCOMPARE(tab()->methodList()->count(), 0);
        QVERIFY(!tab()->useButton()->isEnabled());

        // The queued path is what the next open dialog returns.
        dialogs_->openAnswers << path;
        tab()->loadLibrary();
        QCOMPARE(listed(), QStringList{"Home"});
        QVERIFY(dialogs_->errors.isEmpty());

        // A user file has no stage: no stage line is written.
        select(QStringLiteral("Home"));
        tab()->useMethod();
        // The definition is the name, its first letter in brackets, the notation and then the
        // settings that follow from the code letter, here b.
        QCOMPARE(editorBox()->toPlainText(),
                 QStringLiteral("Home(H)=x36x14x12x36x14x56 plh=12 blh=14 slh=1234 type=b\n"));
    }

    // Matching ignores case and takes the first row that fits. "CAM" fits Cambridge and
    // camberwell, and Cambridge stands higher. The next keys extend the text to "CAMBE", which
    // only camberwell fits.
    void findSelectsTheFirstNameBeginningWithTheText() {
        loadSurpriseMajor();
        QTest::keyClicks(tab()->findBox(), QStringLiteral("CAM"));
        QCOMPARE(selected(), QStringLiteral("Cambridge"));
        QTest::keyClicks(tab()->findBox(), QStringLiteral("BE"));
        QCOMPARE(selected(), QStringLiteral("camberwell"));
        // No name begins with the text: the selection stays.
        QTest::keyClicks(tab()->findBox(), QStringLiteral("x"));
        QCOMPARE(selected(), QStringLiteral("camberwell"));
        tab()->findBox()->setText(QStringLiteral("y"));
        QCOMPARE(selected(), QStringLiteral("Yorkshire"));
        // Every name begins with an empty text, so clearing the box selects the first row.
        tab()->findBox()->clear();
        QCOMPARE(selected(), QStringLiteral("Bristol"));
    }

    void useMethodAppendsTheDefinitionToTheEditorWithTheStage() {
        loadSurpriseMajor();
        // Cleared first, so that the check further down proves that Use Method set the flag.
        window_->editor()->setEditorModified(false);
        const QString captionBefore = window_->editor()->windowTitle();
        // Nothing selected: nothing happens.
        tab()->methodList()->clearSelection();
        tab()->useMethod();
        QCOMPARE(editorBox()->toPlainText(), QString());

        select(QStringLiteral("Cambridge"));
        QTest::mouseClick(tab()->useButton(), Qt::LeftButton);
        const QString cambridge = QStringLiteral(
            "Cambridge(C)=x38x14x1258x36x14x58x16x78 plh=12 blh=14 slh=1234 type=b\n");
        // The editor was empty, so the stage's name goes in on a line of its own ahead of the
        // definition.
        QCOMPARE(editorBox()->toPlainText(), QStringLiteral("Major\n") + cambridge);
        QVERIFY(window_->editor()->editorModified());
        // The title is the same although the editor now counts as modified.
        QCOMPARE(window_->editor()->windowTitle(), captionBefore);

        // The stage is there now: a second method comes without a stage line.
        select(QStringLiteral("Bristol"));
        tab()->useMethod();
        // Bristol has code letter m where Cambridge has b: plh becomes 1 instead of 12, while blh
        // and slh are the same.
        const QString bristol = QStringLiteral(
            "Bristol(B)=x58x14.58x58.36.14x14.58x14x18 plh=1 blh=14 slh=1234 type=m\n");
        QCOMPARE(editorBox()->toPlainText(), QStringLiteral("Major\n") + cambridge + bristol);
    }

    void aDoubleClickUsesTheMethod() {
        loadSurpriseMajor();
        // The text has no line break at its end and contains "major" inside another word, so one
        // string tests both the line ending and the search for the stage.
        window_->editor()->replaceText(QStringLiteral("; for the majority"), false, false);
        // The page with the list is brought to the front and waited for, because the row's
        // rectangle used for the clicks is dependable only once the list is laid out and shown.
        window_->options()->tabs()->setCurrentIndex(2);
        QVERIFY(QTest::qWaitForWindowExposed(tab()->methodList()));
        QListWidgetItem* york = tab()->methodList()->item(3);
        // Row 3 is Yorkshire, the last of the four. The rectangle is in the viewport's
        // coordinates, so the clicks must be sent to the viewport and not to the list widget.
        const QRect rect = tab()->methodList()->visualItemRect(york);
        // A double click is a click and then a second press.
        QTest::mouseClick(tab()->methodList()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tab()->methodList()->viewport(), Qt::LeftButton, {}, rect.center());
        // "majority" contains the stage's name; the last line is ended first.
        QCOMPARE(editorBox()->toPlainText(),
                 QStringLiteral("; for the majority\n"
                                "Yorkshire(Y)=x38x14x58x16x12x38x14x78 plh=12 blh=14 slh=1234 "
                                "type=b\n"));
    }

    void aUsedMethodRingsItsPlainCourse() {
        loadSurpriseMajor();
        select(QStringLiteral("Bristol"));
        tab()->useMethod();
        // The cursor must be at the end so that the call follows the definition. The definition
        // ends with a line break, which puts "Bristol" on its own line.
        editorBox()->moveCursor(QTextCursor::End);
        editorBox()->insertPlainText(QStringLiteral("Bristol\n"));
        window_->goCommand();
        QVERIFY(errors_->shown.empty());
        // Bristol's notation gives 16 changes to the half lead. Rung back without the middle one
        // that adds 15, and the lead end adds 1, so a lead has 32 changes and the plain course of
        // 7 leads has 224.
        QVERIFY(
            window_->statusPanel(2)->text().startsWith(QStringLiteral("True Touch 224 Changes")));
    }

    void theRealSurpriseMajorFileFillsTheListToItsCapacity() {
        // Replaces the temporary folder with the source tree, whose library folder holds the full
        // S8. The tab's starting choice of Major and Surprise already selects that file.
        tab()->setDataFolders({std::filesystem::path(TOLLMARCH_SOURCE_DIR)});
        tab()->loadLibrary();
        QCOMPARE(tab()->methodList()->count(), 6001);
        // Reaching the capacity is reported once, and the methods that fitted stay listed and
        // usable, as the steps below show.
        QCOMPARE(dialogs_->errors.size(), 1);
        QVERIFY(dialogs_->errors[0].text.startsWith(QStringLiteral("The list holds 6001 methods")));
        QTest::keyClicks(tab()->findBox(), QStringLiteral("cambridge"));
        QCOMPARE(selected(), QStringLiteral("Cambridge"));
        tab()->useMethod();
        QVERIFY(editorBox()->toPlainText().startsWith(
            QStringLiteral("Major\nCambridge(C)=x38x14x1258x36x14x58x16x78 plh=12")));
    }

    void useMethodWritesIntoTheOpenGenerator() {
        window_->showGenerator();
        GeneratorWindow* generator = window_->generator();
        QVERIFY(generator && !generator->isMinimized());
        QPlainTextEdit* opening = generator->openingTextBox();
        QVERIFY(opening);
        // Checked beforehand so that the later check shows the change was made by Use Method.
        QVERIFY(!generator->inheritsOpening());
        QListWidget* generatorMethods =
            generator->findChild<QListWidget*>(QStringLiteral("ListMethods"));
        QVERIFY(generatorMethods);
        // Counts are compared with this baseline, so the test does not depend on what the
        // generator lists at the start.
        const int methodsBefore = generatorMethods->count();

        // The library's stage is the generator's: the method joins the generator's list.
        const int stage = generator->generatorStage();
        // The file's name is built from the generator's own stage, so the test holds whatever
        // stage it opens with. The temporary behind qPrintable lives until the end of the full
        // statement, long enough for the call.
        writeLibrary(qPrintable(QStringLiteral("P%1").arg(stage)),
                     "***\r\nNewMethod a x1\r\nOtherMethod b x1\r\n");
        // Turns bells into a list index, for example 8 - 4 = 4, which is Major.
        choose(stage - 4, kPlain);
        tab()->loadLibrary();
        QVERIFY(dialogs_->errors.isEmpty());
        window_->editor()->setEditorModified(false);
        select(QStringLiteral("NewMethod"));
        tab()->useMethod();
        const QString stageName = tab()->stageList()->currentText();
        QCOMPARE(opening->toPlainText(),
                 stageName + QStringLiteral("\nNewMethod(N)=x1 plh=12 blh=14 slh=1234 type=a\n"));
        // With the generator open, its opening box takes the definition in place of the editor,
        // whose text and modified flag are untouched.
        QCOMPARE(editorBox()->toPlainText(), QString());
        QVERIFY(!window_->editor()->editorModified());
        QVERIFY(generator->inheritsOpening());
        // One more row, though the library listed two methods: only the selected one joins the
        // generator's list.
        QCOMPARE(generatorMethods->count(), methodsBefore + 1);
        QCOMPARE(generatorMethods->findItems(QStringLiteral("NewMethod"), Qt::MatchExactly).size(),
                 1);

        // Another stage: the definition goes in with its stage, the generator's list stays.
        const int otherStage = stage == 8 ? kMinor : kMajor;
        writeLibrary(otherStage == kMinor ? "S6" : "S8", "***\r\nOther b x1234\r\n");
        choose(otherStage, kSurprise);
        tab()->loadLibrary();
        select(QStringLiteral("Other"));
        tab()->useMethod();
        // Compared at the end only, because the box still holds the first definition. A second
        // stage line is written since this stage's name was not yet in the text.
        QVERIFY(opening->toPlainText().endsWith(
            tab()->stageList()->currentText() +
            QStringLiteral("\nOther(O)=x1234 plh=12 blh=14 slh=1234 type=b\n")));
        QCOMPARE(generatorMethods->count(), methodsBefore + 1);

        // Minimized, the generator is left alone and the editor takes the definition.
        generator->showMinimized();
        // Taken after minimizing, so the comparison covers only the call that follows. "Other" is
        // still selected and is the method used.
        const QString openingBefore = opening->toPlainText();
        tab()->useMethod();
        QCOMPARE(opening->toPlainText(), openingBefore);
        QVERIFY(!editorBox()->toPlainText().isEmpty());
        // The flag was cleared before the first use and was still clear after it, so this last
        // call is what set it.
        QVERIFY(window_->editor()->editorModified());
    }
};

// Supplies main() with an application object and runs the private slots as tests. The .moc file
// must be included after the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(MethodLibraryTabTest)
#include "MethodLibraryTabTest.moc"
