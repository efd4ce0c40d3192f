// The main window: its menus, tool bar and status bar, the child windows that New opens and
// their closing rules, the window arrangement and its coupling, the stored position and the
// question about unsaved work at the end.
#include "GuiTestSupport.h"

#include "ringing/Errors.h"
#include "shell/AboutDialog.h"
#include "shell/AnalysisWindow.h"
#include "shell/EditorWindow.h"
#include "shell/MainWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/OutputWindow.h"
#include "shell/SplashWindow.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

// Checks the main window partly through live windows and partly by giving numbers straight to the
// functions that work out the arrangement. Before each test init empties the stored settings and
// makes new dialogs and a new error sink. Each test then makes its own window with makeWindow,
// once it has stored a position or written the files it needs. Positions are stored and arranged
// in twips, so the tests convert them through Twips before comparing them with widget geometry in
// pixels. The dialogs' queues give the user's answers, and their records show which questions were
// asked.
Q_DECLARE_METATYPE(tollmarch::TwipRect)
Q_DECLARE_METATYPE(tollmarch::UserDialogs::Answer)

namespace {

// Opens the store under the organisation and application names the tests expect the window to use.
// The format and scope must match those in PrivateSettings, since its setPath redirects just that
// pair to the test's folder. QSettings cannot be copied, so the object is built directly in the
// caller's place.
QSettings storedSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tollmarch4"),
                     QStringLiteral("Tollmarch4"));
}

// Reads the value as text, whatever type it was stored as, and gives an empty string when the key
// is absent.
QString stored(const char* key) {
    return storedSettings().value(QStringLiteral("Settings/") + QLatin1String(key)).toString();
}

// Takes twips, and must be called before makeWindow, because the window takes up its stored
// position when it is made. The values go in as doubles, while the program's own may read back as
// plain whole-number text such as "13500".
void store(double left, double top, double width, double height) {
    QSettings s = storedSettings();
    s.setValue(QStringLiteral("Settings/MainLeft"), left);
    s.setValue(QStringLiteral("Settings/MainTop"), top);
    s.setValue(QStringLiteral("Settings/MainWidth"), width);
    s.setValue(QStringLiteral("Settings/MainHeight"), height);
}

// The captions of a menu's items in order, a separator written as "-".
QStringList itemsOf(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items;
}

} // namespace

// The windows are local to the test functions and not made in init, because several tests must
// store a position first and one needs two windows. A window is therefore gone before the next
// init replaces the dialogs and the sink it was using.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Made in initTestCase and kept for the whole run, since its temporary folder is deleted
    // together with it.
    std::unique_ptr<PrivateSettings> settings_;
    // These two are borrowed from the owners below and set afresh by init. They are valid from
    // there until the next init.
    ScriptedDialogs* dialogs_ = nullptr;
    RecordingErrorSink* errors_ = nullptr;
    std::unique_ptr<ScriptedDialogs> dialogsOwner_;
    std::unique_ptr<RecordingErrorSink> errorsOwner_;

    // Pass false where only menus, bars or texts are looked at, which saves waiting for the
    // screen. With true, the result is null if the window does not appear in time, so the caller's
    // next use of it would fail. The dialogs and the sink are lent to the window, not given.
    std::unique_ptr<MainWindow> makeWindow(bool show = true) {
        auto window =
            std::make_unique<MainWindow>(sharedTables(), ShellServices{dialogs_, errors_});
        if (show) {
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        }
        return window;
    }

private Q_SLOTS:
    void initTestCase() {
        // This must come before the first init. The clear there would otherwise empty the settings
        // of the user running the tests.
        settings_ = std::make_unique<PrivateSettings>();
        sharedTables();
    }

    void init() {
        // Every test starts with nothing stored, so a position left behind by a window closed in
        // an earlier test cannot change the next one.
        storedSettings().clear();
        // The assignment destroys the dialogs of the previous test, along with any answers left in
        // their queues and every recorded question.
        dialogsOwner_ = std::make_unique<ScriptedDialogs>();
        errorsOwner_ = std::make_unique<RecordingErrorSink>();
        dialogs_ = dialogsOwner_.get();
        errors_ = errorsOwner_.get();
    }

    // --- menus, tool bar, status bar -----------------------------------------------------

    void menuItems_data() {
        // The name is the object name by which the action is found, and the caption is compared
        // with its ampersand. An empty shortcut means that the action must have none.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("New") << "mnuFileNew"
                             << "&New Composition"
                             << "Ctrl+N";
        QTest::newRow("Open") << "mnuFileOpen"
                              << "&Open Composition..."
                              << "Ctrl+O";
        QTest::newRow("Save") << "mnuFileSave"
                              << "&Save Composition"
                              << "";
        QTest::newRow("Save As") << "mnuFileSaveAs"
                                 << "Save Composition &As..."
                                 << "";
        QTest::newRow("Save Output") << "mnuFileSaveOutputAs"
                                     << "Save O&utput As..."
                                     << "";
        QTest::newRow("Preview") << "mnuFilePrintPreview"
                                 << "Print Pre&view"
                                 << "";
        QTest::newRow("Print") << "mnuFilePrint"
                               << "&Print..."
                               << "";
        QTest::newRow("Export PDF") << "mnuFileExportPdf"
                                    << "&Export Output as PDF..."
                                    << "";
        QTest::newRow("Exit") << "mnuFileExit"
                              << "E&xit"
                              << "";
        QTest::newRow("Cut") << "mnuEditCut"
                             << "Cu&t"
                             << "Ctrl+X";
        QTest::newRow("Copy") << "mnuEditCopy"
                              << "&Copy"
                              << "Ctrl+C";
        QTest::newRow("Paste") << "mnuEditPaste"
                               << "&Paste"
                               << "Ctrl+V";
        QTest::newRow("Find") << "mnuEditFind"
                              << "&Find"
                              << "Ctrl+F";
        QTest::newRow("Go") << "mnuGo"
                            << "&Go!"
                            << "";
        QTest::newRow("Generator") << "mnuCompGen"
                                   << "&Composition Generator"
                                   << "";
        QTest::newRow("Tile H") << "mnuTileHorizontal"
                                << "Tile &Horizontal"
                                << "";
        QTest::newRow("Tile V") << "mnuTileVertical"
                                << "Tile &Vertical"
                                << "";
        QTest::newRow("Arrange") << "mnuArrangewindows"
                                 << "&Arrange Windows"
                                 << "";
        QTest::newRow("Contents") << "mnuHelpContents"
                                  << "&Contents"
                                  << "";
        // The space at the end belongs to the caption, here and in the table of menu orders.
        QTest::newRow("About") << "mnuHelpAbout"
                               << "&About "
                               << "";
    }
    void menuItems() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        auto window = makeWindow(false);
        const auto* action = window->findChild<QAction*>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        // An empty string makes an empty key sequence, which equals the shortcut of an action that
        // has none.
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    }

    void menuOrderAndSeparators_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("File") << "mnuFile"
                              << QStringList{"&New Composition",
                                             "&Open Composition...",
                                             "-",
                                             "&Save Composition",
                                             "Save Composition &As...",
                                             "-",
                                             "Save O&utput As...",
                                             "Export &Rows As...",
                                             "-",
                                             "Print Pre&view",
                                             "&Print...",
                                             "&Export Output as PDF...",
                                             "-",
                                             "E&xit"};
        QTest::newRow("Edit") << "mnuEdit" << QStringList{"Cu&t", "&Copy", "&Paste", "-", "&Find"};
        QTest::newRow("Ring") << "mnuRing" << QStringList{"&Go!", "&Composition Generator"};
        // These are the fixed items alone. The open windows are added when the menu is about to
        // show, which this test does not bring about.
        QTest::newRow("Window") << "mnuWindow"
                                << QStringList{"Tile &Horizontal", "Tile &Vertical",
                                               "&Arrange Windows"};
        QTest::newRow("Help") << "mnuHelp" << QStringList{"&Contents", "-", "&About "};
    }
    void menuOrderAndSeparators() {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        auto window = makeWindow(false);
        const auto* m = window->findChild<QMenu*>(menu);
        QVERIFY(m);
        QCOMPARE(itemsOf(m), items);
    }

    void menuBarOrder() {
        auto window = makeWindow(false);
        QStringList titles;
        for (const QAction* action : window->menuBar()->actions()) titles << action->text();
        // The extra parentheses keep the commas in the braces from being read as separators
        // between macro arguments.
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Ring", "&Window", "&Help"}));
    }

    void windowMenuListsOpenWindows() {
        auto window = makeWindow();
        auto* menu = window->findChild<QMenu*>(QStringLiteral("mnuWindow"));
        // Emits the menu's signal without opening the menu on the screen. The list of windows is
        // built in answer to it, so the items can be read straight afterwards.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        const QStringList items = itemsOf(menu);
        QCOMPARE(items.mid(0, 4),
                 (QStringList{"Tile &Horizontal", "Tile &Vertical", "&Arrange Windows", "-"}));
        const QStringList listed = items.mid(4);
        QCOMPARE(listed.size(), 5);
        // Each caption is looked for inside the entries and not compared with them whole, so an
        // entry may carry more than the caption. Exactly one match also rules out a window listed
        // twice.
        for (const char* caption : {"Composition Editor", "Composition Output",
                                    "Composition Analysis", "Options", "Composition Generator"})
            QVERIFY2(listed.filter(QLatin1String(caption)).size() == 1, caption);
        // Shown again, the list is rebuilt, not added to.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QCOMPARE(itemsOf(menu).size(), items.size());
    }

    void toolBarButtons() {
        auto window = makeWindow(false);
        const auto* bar = window->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
        QVERIFY(bar);
        QStringList keys, tips;
        for (const QAction* action : bar->actions()) {
            if (action->isSeparator()) continue;
            // The button's key is kept in the action's data, while its tool tip is what the user
            // sees. The two differ for some buttons, as with "Bell" and "Ring Composition".
            keys << action->data().toString();
            tips << action->toolTip();
            QVERIFY2(!action->icon().isNull(), qPrintable(action->data().toString()));
        }
        QCOMPARE(keys, (QStringList{"New", "Open", "Save", "Print", "PrintPreview", "Cut", "Copy",
                                    "Paste", "Bell", "Comp", "Help"}));
        QCOMPARE(tips, (QStringList{"New", "Open", "Save", "Print", "Print Preview", "Cut", "Copy",
                                    "Paste", "Ring Composition", "Composition Generator", "Help"}));
    }

    void statusBarPanels() {
        auto window = makeWindow(false);
        // The space at the end is part of the panel's text. Panel 2 starts empty, as nothing has
        // been rung yet.
        QCOMPARE(window->statusPanel(1)->text(), QStringLiteral("Tollmarch Version V4.2.1 "));
        QCOMPARE(window->statusPanel(2)->text(), QString());
    }

    void aboutAndSplashShowTheVersion() {
        AboutDialog about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Tollmarch4"));
        QCOMPARE(about.versionText(), QStringLiteral("Version 4.2.1"));
        const auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        QVERIFY(ok && ok->isDefault());

        SplashWindow splash;
        QCOMPARE(splash.statusText(), QStringLiteral("Initialising"));
        QCOMPARE(splash.versionText(), QStringLiteral("Version 4.2.1"));
        // The call goes through the StartupProgress interface, which shows that a caller knowing
        // only that interface changes the text on the splash window.
        StartupProgress& progress = splash;
        progress.setStatus("Preparing Data Files for First Use");
        QCOMPARE(splash.statusText(), QStringLiteral("Preparing Data Files for First Use"));
    }

    // --- New and the child windows -------------------------------------------------------

    void loadingOpensTheWorkingWindows() {
        auto window = makeWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Tollmarch4"));
        QStringList visible;
        for (const QMdiSubWindow* w : window->mdiArea()->subWindowList())
            if (w->isVisible()) visible << w->windowTitle();
        // Sorting makes the comparison independent of the order in which the windows were made.
        visible.sort();
        QCOMPARE(visible, (QStringList{"Composition Analysis", "Composition Editor",
                                       "Composition Generator", "Composition Output", "Options"}));
        // A minimized child still counts as visible, which is why the generator also stands in the
        // list above.
        QVERIFY(window->generator()->isMinimized());
        QCOMPARE(window->mdiArea()->currentSubWindow(), window->editor());
        QVERIFY(window->editor()->textBox()->toPlainText().isEmpty());
        QVERIFY(!window->editor()->editorModified());
        // With an empty store this is the value the program starts from.
        QCOMPARE(window->workspace().settings().MaxLength, 6000);
    }

    // The file named on the command line (or by the file manager) opens in the editor; one
    // that cannot be read is reported and leaves the editor empty.
    void aFileNamedAtStartOpensInTheEditor() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("touch.txt"));
        writeBytes(path, "minor\r\nplain bob\r\n");
        auto window = makeWindow();
        QVERIFY(window->openCompositionFile(path));
        // The file's line ends are a carriage return and a line feed, but the text box holds a
        // single line feed for each.
        QCOMPARE(window->editor()->textBox()->toPlainText(), QStringLiteral("minor\nplain bob\n"));
        QCOMPARE(window->editor()->windowTitle(), QStringLiteral("Composition Editor ") + path);
        QVERIFY(dialogs_->failures.isEmpty());

        // The second window shares the dialogs with the first. The list of failures was just found
        // empty, so the one entry expected below must come from this window.
        auto other = makeWindow();
        QVERIFY(!other->openCompositionFile(dir.filePath(QStringLiteral("missing.txt"))));
        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(dialogs_->failures.front().contains(QStringLiteral("missing.txt")));
        QVERIFY(other->editor()->textBox()->toPlainText().isEmpty());
        QVERIFY(other->editor()->compositionPath().isEmpty());
    }

    void newAsksAboutUnsavedWork_data() {
        QTest::addColumn<UserDialogs::Answer>("answer");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("Cancel keeps the composition") << UserDialogs::Answer::Cancel << false;
        QTest::newRow("No empties the editor") << UserDialogs::Answer::No << true;
    }
    void newAsksAboutUnsavedWork() {
        QFETCH(UserDialogs::Answer, answer);
        QFETCH(bool, emptied);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("touch.txt"));
        writeBytes(path, "minor\r\nplain bob\r\n");
        auto window = makeWindow();
        EditorWindow* editor = window->editor();
        // Gives the editor a path and a title with the path in it, so that the test can see both
        // kept after Cancel and both dropped after No.
        QVERIFY(editor->openFile(path));
        // A real key press makes the text modified in the way a user would, and not through a flag
        // set by the test.
        QTest::keyClick(editor->textBox(), Qt::Key_X);
        QVERIFY(editor->editorModified());
        dialogs_->questionAnswers = {answer};
        // Taken after the key press, so Cancel must keep the typed letter too and not merely the
        // text of the file.
        const QString before = editor->textBox()->toPlainText();

        window->newComposition();

        QCOMPARE(dialogs_->questions.size(), 1);
        if (emptied) {
            QVERIFY(editor->textBox()->toPlainText().isEmpty());
            QCOMPARE(editor->windowTitle(), QStringLiteral("Composition Editor"));
            QVERIFY(editor->compositionPath().isEmpty());
            QVERIFY(!editor->editorModified());
        } else {
            QCOMPARE(editor->textBox()->toPlainText(), before);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Composition Editor ") + path);
            QCOMPARE(editor->compositionPath(), path);
        }
    }

    // The windows the user works in all the time refuse to close, while those opened on demand go
    // away. The names are the object names by which the windows are found.
    void userCloseRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("closes");
        QTest::newRow("editor") << "frmDocument" << false;
        QTest::newRow("output") << "frmblueline" << false;
        QTest::newRow("analysis") << "FrmAnalysis" << false;
        QTest::newRow("options") << "FrmOptions" << false;
        QTest::newRow("generator") << "frmCompGen" << true;
        QTest::newRow("print preview") << "FrmPrintPreview" << true;
        QTest::newRow("help") << "frmHelp" << true;
    }
    void userCloseRules() {
        QFETCH(QString, name);
        QFETCH(bool, closes);
        auto window = makeWindow();
        // The preview and the help window are not among those opened at the start, so both are
        // opened here for their rows to find them.
        window->showPrintPreview();
        window->showHelp();
        auto* child = window->findChild<QMdiSubWindow*>(name);
        QVERIFY(child);
        QPointer<QMdiSubWindow> guard = child;
        // For a child that refuses, close returns false and the window has to stay visible. One
        // that agrees returns true at once but is destroyed a little later, hence the guarded
        // pointer and the wait.
        QCOMPARE(child->close(), closes);
        if (closes) {
            QTRY_VERIFY(guard.isNull()); // closed windows are made anew when next asked for
        } else {
            QVERIFY(child->isVisible());
        }
    }

    void activatingTheEditorClosesFindAndMinimizesTheGenerator() {
        auto window = makeWindow();
        window->showGenerator();
        QVERIFY(!window->generator()->isMinimized());
        window->showFind();
        QVERIFY(window->findWindow());
        window->mdiArea()->setActiveSubWindow(window->editor());
        // The find window goes away through the event loop, so the check waits until the main
        // window no longer knows it.
        QTRY_VERIFY(window->findWindow() == nullptr);
        QVERIFY(window->generator()->isMinimized());
    }

    void showGeneratorRestoresOrRecreatesIt() {
        auto window = makeWindow();
        QVERIFY(window->generator()->isMinimized());
        window->showGenerator();
        QVERIFY(!window->generator()->isMinimized());
        QVERIFY(window->generator()->close());
        // Waits until the closed generator is really gone. Only then does the next showGenerator
        // take the path that makes a new one instead of restoring the old.
        QTRY_VERIFY(window->generator() == nullptr);
        window->showGenerator();
        QVERIFY(window->generator() && window->generator()->isVisible());
    }

    void saveNeedsAnActiveChild() {
        auto window = makeWindow();
        // With no active child both save commands must return before asking for a name. The same
        // Save As with the editor active then asks once, which shows that the silence came from
        // the missing child.
        window->mdiArea()->setActiveSubWindow(nullptr);
        window->saveComposition();
        window->saveCompositionAs();
        QVERIFY(dialogs_->saveQuestions.isEmpty());
        window->mdiArea()->setActiveSubWindow(window->editor());
        // No answer is queued, so the dialog behaves as if cancelled and no file is written.
        window->saveCompositionAs();
        QCOMPARE(dialogs_->saveQuestions.size(), 1);
    }

    void cutCopyPaste() {
        auto window = makeWindow();
        QPlainTextEdit* text = window->editor()->textBox();
        text->setPlainText(QStringLiteral("major plain bob"));
        QTextCursor c = text->textCursor();
        c.setPosition(6);
        // Positions count from 0: "major " takes up 0 to 5, so 6 to 11 selects the five letters of
        // "plain". Cutting them leaves the two spaces around the word side by side.
        c.setPosition(11, QTextCursor::KeepAnchor); // "plain"
        text->setTextCursor(c);
        window->cut();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("plain"));
        QCOMPARE(text->toPlainText(), QStringLiteral("major  bob"));
        // The cursor stays where the word was cut out, so pasting restores the text exactly and
        // leaves nothing selected for the copy that follows.
        window->paste();
        QCOMPARE(text->toPlainText(), QStringLiteral("major plain bob"));
        // Copy with nothing selected leaves an empty clipboard.
        window->copy();
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    void editingKeysGoThroughTheEditMenu() {
        auto window = makeWindow();
        window->activateWindow();
        // Key shortcuts act only in the active window, so the test waits for that before it sends
        // any keys.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QPlainTextEdit* text = window->editor()->textBox();
        text->setFocus();
        text->setPlainText(QStringLiteral("minor"));
        text->selectAll();
        QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("minor"));
        QCOMPARE(text->toPlainText(), QString());
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        // Two presses must give two copies. A key handled by both the text box and the menu would
        // paste twice for each press and give four.
        QCOMPARE(text->toPlainText(), QStringLiteral("minorminor"));
        // Copy with nothing selected empties the clipboard, as the menu's Copy does.
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        // The text box's own copy leaves the clipboard alone when nothing is selected, so an empty
        // clipboard shows that the key reached the menu's command.
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    // --- arrangement ---------------------------------------------------------------------

    void arrangement_data() {
        // The rectangles are left, top, width and height in twips. The shared area is the window
        // less 4600 in width and 1800 in height, and the expected values follow from it, as the
        // rows show.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<TwipRect>("editor");
        QTest::addColumn<TwipRect>("output");
        QTest::addColumn<TwipRect>("analysis");
        // The area is 5400 x 4700. Each window gets half of 5400 + 20, which is 2710, so the
        // output starts at 4140 + 2710 = 6850, and both take the full height of 4700.
        QTest::newRow("side by side, narrowest")
            << 10000.0 << 6500.0 << true << TwipRect{4140, 0, 2710, 4700}
            << TwipRect{6850, 0, 2710, 4700} << TwipRect{0, 6900, 4140, 1500};
        // The area is 10400 x 10200. The output gets what lies below the editor, 10200 + 180 -
        // 2500 = 7880, and the analysis 10200 + 20 - 6900 = 3320.
        QTest::newRow("one above the other")
            << 15000.0 << 12000.0 << false << TwipRect{4140, 0, 10420, 2500}
            << TwipRect{4140, 2500, 10420, 7880} << TwipRect{0, 6900, 4140, 3320};
        // The area is only 2200 high, so the sum for the output would give 2200 + 180 - 2500 =
        // -120. The least height of 4120 takes its place, although the output then reaches below
        // the area.
        QTest::newRow("low window: output keeps 4120")
            << 10000.0 << 4000.0 << false << TwipRect{4140, 0, 5420, 2500}
            << TwipRect{4140, 2500, 5420, 4120} << TwipRect{0, 6900, 4140, 1500};
        // The limit itself still belongs to the low windows. The sum used for tall ones would give
        // 8200 + 20 - 6900 = 1320, but 1500 is expected.
        QTest::newRow("analysis short up to 10000 high")
            << 12000.0 << 10000.0 << false << TwipRect{4140, 0, 7420, 2500}
            << TwipRect{4140, 2500, 7420, 5880} << TwipRect{0, 6900, 4140, 1500};
    }
    void arrangement() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, vertical);
        QFETCH(TwipRect, editor);
        QFETCH(TwipRect, output);
        QFETCH(TwipRect, analysis);
        const Arrangement a = arrangeWindows(width, height, vertical);
        QVERIFY(a.editor == editor);
        QVERIFY(a.output == output);
        QVERIFY(a.analysis == analysis);
        // The shared area must come back as well, because the coupling of editor and output works
        // within it.
        QCOMPARE(a.arrangeWidth, width - 4600);
        QCOMPARE(a.arrangeHeight, height - 1800);
    }

    // Each row gives both rectangles just after one was resized and what the coupling makes of
    // them. In the first, an editor 3000 high pushes the output's top from 2500 to 3000 and leaves
    // it 8200 - 3000 = 5200.
    void coupling_data() {
        QTest::addColumn<bool>("editorResized");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<TwipRect>("editorBefore");
        QTest::addColumn<TwipRect>("outputBefore");
        QTest::addColumn<TwipRect>("editorAfter");
        QTest::addColumn<TwipRect>("outputAfter");
        // Shared area 10400 x 8200 (a main window 15000 x 10000).
        QTest::newRow("editor taller: output moves down and shrinks")
            << true << false << TwipRect{4140, 0, 10420, 3000} << TwipRect{4140, 2500, 10420, 5880}
            << TwipRect{4140, 0, 10420, 3000} << TwipRect{4140, 3000, 10420, 5200};
        // An editor of 9000 does not fit into 8200, so the output keeps its place and the editor
        // is cut to what the output leaves, 8200 - 5880 = 2320.
        QTest::newRow("editor beyond the area: editor gives way")
            << true << false << TwipRect{4140, 0, 10420, 9000} << TwipRect{4140, 2500, 10420, 5880}
            << TwipRect{4140, 0, 10420, 2320} << TwipRect{4140, 2500, 10420, 5880};
        // The editor now ends at 4140 + 4000 = 8140, where the output begins, and the output's
        // width becomes the rest of the area, 10400 - 4000 = 6400.
        QTest::newRow("editor narrower side by side: output widens to its edge")
            << true << true << TwipRect{4140, 0, 4000, 8200} << TwipRect{9350, 0, 5210, 8200}
            << TwipRect{4140, 0, 4000, 8200} << TwipRect{8140, 0, 6400, 8200};
        // Here the output leads: its top at 2000 becomes the editor's height, and its own height
        // grows from 6000 to 8200 - 2000 = 6200 to fill the area.
        QTest::newRow("output higher: editor ends at its top")
            << false << false << TwipRect{4140, 0, 10420, 2500} << TwipRect{4140, 2000, 10420, 6000}
            << TwipRect{4140, 0, 10420, 2000} << TwipRect{4140, 2000, 10420, 6200};
        // The editor's width comes from the place the output was pulled to, 5000 - 4140 = 860, and
        // only then is the output moved to 5800. Its width is the rest, 10400 - 860 = 9540. The
        // editor also takes over the output's height of 7000.
        QTest::newRow("output pulled far left stops at 5800")
            << false << true << TwipRect{4140, 0, 5210, 8200} << TwipRect{5000, 0, 5000, 7000}
            << TwipRect{4140, 0, 860, 7000} << TwipRect{5800, 0, 9540, 7000};
    }
    void coupling() {
        QFETCH(bool, editorResized);
        QFETCH(bool, vertical);
        QFETCH(TwipRect, editorBefore);
        QFETCH(TwipRect, outputBefore);
        QFETCH(TwipRect, editorAfter);
        QFETCH(TwipRect, outputAfter);
        const CoupledPair before{editorBefore, outputBefore};
        // The area is the same for each row: 15000 - 4600 = 10400 wide and 10000 - 1800 = 8200
        // high.
        const CoupledPair after = editorResized ? coupleToEditor(before, 10400, 8200, vertical)
                                                : coupleToOutput(before, 10400, 8200, vertical);
        QVERIFY(after.editor == editorAfter);
        QVERIFY(after.output == outputAfter);
    }

    void windowsFollowTheArrangement() {
        // Both sizes lie above the least sizes of 10000 and 4000, so the window opens as stored
        // and not raised.
        store(0, 0, 12000, 9000);
        auto window = makeWindow();
        const Twips twips = Twips::forWidget(window.get());
        for (bool vertical : {true, false}) {
            vertical ? window->tileVertically() : window->tileHorizontally();
            // The expected arrangement is worked out from the size the window really has, turned
            // back from pixels into twips, so that rounding the stored size cannot cause a
            // difference.
            const Arrangement a = arrangeWindows(twips.fromPixels(window->width()),
                                                 twips.fromPixels(window->height()), vertical);
            QCOMPARE(window->editor()->geometry(), twips.toPixels(a.editor));
            QCOMPARE(window->output()->geometry(), twips.toPixels(a.output));
            QCOMPARE(window->analysis()->geometry(), twips.toPixels(a.analysis));
            QCOMPARE(window->options()->pos(), QPoint(0, 0));
            QCOMPARE(window->arrangeHeight(), a.arrangeHeight);
        }
    }

    void resizingTheEditorMovesTheOutput() {
        store(0, 0, 12000, 9000);
        auto window = makeWindow();
        const Twips twips = Twips::forWidget(window.get());
        EditorWindow* editor = window->editor();
        // 600 twips are 40 pixels at 96 dots per inch. The output is looked at straight after the
        // resize, so it must follow within that call.
        editor->resize(editor->width(), editor->height() + twips.toPixels(600));
        const QRect out = window->output()->geometry();
        // The editor starts at the top of the area, so its height is also the line where the
        // output must begin.
        QCOMPARE(out.top(), editor->height());
        // Adds top and height because QRect's own bottom lies one pixel less far down. The output
        // has to end exactly where the shared area ends.
        QCOMPARE(out.top() + out.height(), twips.toPixels(window->arrangeHeight()));
    }

    // --- position between runs and the end of the program --------------------------------

    void positionDefaultsWhenNothingIsStored() {
        const MainPosition p = readMainPosition();
        QCOMPARE(p.left, 1000.0);
        QCOMPARE(p.top, 1000.0);
        // This is the value as read, below the least width a window takes. Raising it to 10000
        // happens later, when the window is made, as the next test shows.
        QCOMPARE(p.width, 6500.0);
        QCOMPARE(p.height, 6500.0);
    }

    void storedPositionIsRestored_data() {
        QTest::addColumn<double>("storedWidth");
        QTest::addColumn<double>("storedHeight");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // Width and height are raised separately: here only the width is too small, in the next
        // row only the height, and the other value stays as stored.
        QTest::newRow("narrow raised to 10000") << 6500.0 << 6500.0 << 10000.0 << 6500.0;
        QTest::newRow("low raised to 4000") << 11000.0 << 3000.0 << 11000.0 << 4000.0;
        QTest::newRow("kept") << 12000.0 << 8000.0 << 12000.0 << 8000.0;
    }
    void storedPositionIsRestored() {
        QFETCH(double, storedWidth);
        QFETCH(double, storedHeight);
        QFETCH(double, width);
        QFETCH(double, height);
        store(1500, 750, storedWidth, storedHeight);
        auto window = makeWindow();
        const Twips twips = Twips::forWidget(window.get());
        QCOMPARE(window->width(), twips.toPixels(width));
        QCOMPARE(window->height(), twips.toPixels(height));
        QCOMPARE(window->pos(), QPoint(twips.toPixels(1500), twips.toPixels(750)));
    }

    void closingStoresThePosition() {
        store(1500, 750, 12000, 8000);
        auto window = makeWindow();
        const Twips twips = Twips::forWidget(window.get());
        // At 96 dots per inch a pixel is 15 twips, so 13500 and 9000 become 900 and 600 pixels and
        // turn back into the same numbers. A size that is no multiple of 15 would not come back
        // exactly and would fail the text comparison below.
        window->resize(twips.toPixels(13500), twips.toPixels(9000));
        QVERIFY(window->close());
        QCOMPARE(stored("MainWidth"), QStringLiteral("13500"));
        QCOMPARE(stored("MainHeight"), QStringLiteral("9000"));
        // Left and top must be stored again unchanged, as the window was resized but not moved.
        QCOMPARE(stored("MainLeft"), QStringLiteral("1500"));
        QCOMPARE(stored("MainTop"), QStringLiteral("750"));
    }

    void closingWhileMinimizedKeepsTheStoredPosition() {
        store(1500, 750, 12000, 8000);
        auto window = makeWindow();
        window->showMinimized();
        // Closing must succeed without storing anything measured from the minimized window, which
        // would replace the useful position.
        QVERIFY(window->close());
        // Compared as numbers, because these values are still the doubles that the test itself
        // stored.
        QCOMPARE(stored("MainWidth").toDouble(), 12000.0);
        QCOMPARE(stored("MainLeft").toDouble(), 1500.0);
    }

    void exitAsksAboutUnsavedWork_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<UserDialogs::Answer>("answer");
        QTest::addColumn<bool>("nameGiven");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        // The Cancel in this row would keep the window open if it were used, so a successful close
        // shows that an unmodified text raises no question.
        QTest::newRow("nothing to save")
            << false << UserDialogs::Answer::Cancel << false << true << false;
        QTest::newRow("No") << true << UserDialogs::Answer::No << false << true << false;
        QTest::newRow("Cancel") << true << UserDialogs::Answer::Cancel << false << false << false;
        QTest::newRow("Yes and a name") << true << UserDialogs::Answer::Yes << true << true << true;
        // Yes alone is not enough to leave. With no name queued the save dialog counts as
        // cancelled, so nothing is written and the window must stay open with its text.
        QTest::newRow("Yes, Save As cancelled")
            << true << UserDialogs::Answer::Yes << false << false << false;
    }
    void exitAsksAboutUnsavedWork() {
        QFETCH(bool, modified);
        QFETCH(UserDialogs::Answer, answer);
        QFETCH(bool, nameGiven);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unsaved.txt"));
        auto window = makeWindow();
        // The text belongs to no file, so answering Yes has to lead to the question for a name.
        window->editor()->replaceText(QStringLiteral("minor\nplain bob"), modified, false);
        dialogs_->questionAnswers = {answer};
        if (nameGiven) dialogs_->saveAnswers = {path};

        QCOMPARE(window->close(), closes);

        QCOMPARE(dialogs_->questions.size(), modified ? 1 : 0);
        QCOMPARE(QFile::exists(path), saved);
        // The main window object is still alive after close, so its editor can be asked whether it
        // is on the screen.
        QCOMPARE(window->editor()->isVisible(), !closes);
        if (!closes)
            QCOMPARE(window->editor()->textBox()->toPlainText(),
                     QStringLiteral("minor\nplain bob"));
    }

    void twipsFollowTheScreenResolution_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixels");
        // Pixels are twips times dots per inch divided by 1440, the number of twips in an inch.
        QTest::newRow("one inch at 96") << 96.0 << 1440.0 << 96;
        QTest::newRow("one pixel at 96") << 96.0 << 15.0 << 1;
        // 10000 x 96 / 1440 is 666.67, which must be rounded to 667 and not cut off to 666.
        QTest::newRow("rounded") << 96.0 << 10000.0 << 667;
        QTest::newRow("one inch at 144") << 144.0 << 1440.0 << 144;
    }
    void twipsFollowTheScreenResolution() {
        QFETCH(double, dpi);
        QFETCH(double, twips);
        QFETCH(int, pixels);
        QCOMPARE(Twips(dpi).toPixels(twips), pixels);
        // Side by side in twips stays side by side in pixels.
        const QRect left = Twips(dpi).toPixels(TwipRect{4140, 0, 2710, 100});
        // In twips the left rectangle ends at 4140 + 2710 = 6850, where this one begins. At 96
        // dots per inch the left one starts at pixel 276 and is 181 wide, and this one starts at
        // 457, so there is neither a gap nor an overlap.
        const QRect right = Twips(dpi).toPixels(TwipRect{6850, 0, 2710, 100});
        QCOMPARE(left.x() + left.width(), right.x());
    }
};

// The windows, the clipboard and the key events all need the QApplication that this main creates
// before it runs the slots.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
