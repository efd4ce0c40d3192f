#include "shell/MainWindow.h"
#include "shell/QtPlatform.h"

#include "output/OutputText.h"
#include "output/RowsText.h"
#include "shell/AboutDialog.h"
#include "shell/AnalysisWindow.h"
#include "shell/EditorWindow.h"
#include "shell/GeneratorWindow.h"
#include "shell/Icons.h"
#include "shell/MethodsLibraryTab.h"
#include "shell/OptionsWindow.h"
#include "shell/OutputWindow.h"
#include "shell/ProveAsYouType.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>

#include <utility>

namespace tollmarch {

namespace {

// The per-user settings of the program: application "Tollmarch4", section "Settings".
const char* const kSettingsApplication = "Tollmarch4";
const char* const kSettingsSection = "Settings";

QSettings programSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(kSettingsApplication),
                     QString::fromLatin1(kSettingsApplication));
}

double readNumber(const QSettings& settings, const char* key, double fallback) {
    bool ok = false;
    const double value = settings.value(QString::fromLatin1(key)).toString().toDouble(&ok);
    return ok ? value : fallback;
}

QString selectedText(QWidget* widget) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->textCursor().selection().toPlainText();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->selectedText();
    return {};
}

// The clipboard is emptied first, so that copying nothing leaves it empty.
void putOnClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (!text.isEmpty()) clipboard->setText(text);
}

} // namespace

MainPosition readMainPosition() {
    QSettings settings = programSettings();
    settings.beginGroup(QString::fromLatin1(kSettingsSection));
    MainPosition p;
    p.left = readNumber(settings, "MainLeft", p.left);
    p.top = readNumber(settings, "MainTop", p.top);
    p.width = readNumber(settings, "MainWidth", p.width);
    p.height = readNumber(settings, "MainHeight", p.height);
    return p;
}

void writeMainPosition(const MainPosition& p) {
    QSettings settings = programSettings();
    settings.beginGroup(QString::fromLatin1(kSettingsSection));
    // Decimal text of the number, without a leading blank.
    const auto text = [](double v) { return QString::number(static_cast<float>(v), 'g', 9); };
    settings.setValue(QStringLiteral("MainLeft"), text(p.left));
    settings.setValue(QStringLiteral("MainTop"), text(p.top));
    settings.setValue(QStringLiteral("MainWidth"), text(p.width));
    settings.setValue(QStringLiteral("MainHeight"), text(p.height));
}

MainWindow::MainWindow(const PermutationTables& tables, ShellServices services, QWidget* parent)
    : QMainWindow(parent), tables_(tables), mdi_(new QMdiArea) {
    if (!services.dialogs) ownDialogs_ = std::make_unique<QtUserDialogs>();
    if (!services.errors) ownErrors_ = std::make_unique<MessageBoxErrorSink>(this);
    dialogs_ = services.dialogs ? services.dialogs : ownDialogs_.get();
    errors_ = services.errors ? services.errors : ownErrors_.get();
    if (!services.printDialogs) ownPrintDialogs_ = std::make_unique<QtPrintDialogs>();
    printing_ = std::make_unique<PrintService>(
        services.printDialogs ? *services.printDialogs : *ownPrintDialogs_, *dialogs_);
    workspace_ = new Workspace(tables_, *errors_, clock_, pump_, this);
    connect(workspace_, &Workspace::touchRung, this, &MainWindow::touchRung);
    connect(workspace_, &Workspace::analysisChanged, this, [this] {
        if (analysis_) analysis_->showReport(workspace_->analysis());
        redrawOpenPreview();
    });

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(programIcon());

    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::subWindowActivated);

    createMenus();
    createToolBar();
    createStatusBar();

    const Twips twips = Twips::forWidget(this);
    setMinimumSize(twips.toPixels(kMainMinimumWidth), twips.toPixels(kMainMinimumHeight));

    // Loading: the stored position, then a new composition.
    restorePosition();
    newComposition();
}

MainWindow::~MainWindow() {
    // The child windows outlive this part of the object while the widget underneath closes
    // them; nothing they announce then may reach the main window's handlers.
    mdi_->disconnect(this);
    for (QMdiSubWindow* window : mdi_->subWindowList()) window->disconnect(this);
    workspace_->disconnect(this);
    // The background proof reads the workspace and the editor, which go before the main
    // window's own children would take it: no pause may end into them.
    delete prover_;
    prover_ = nullptr;
    // The preview reads its page from this window and prints through its printer: it goes
    // while both are still whole.
    delete preview_.data();
}

QLabel* MainWindow::statusPanel(int number) const {
    return number == 1 ? versionPanel_ : number == 2 ? resultPanel_ : nullptr;
}

// --- menus, tool bar and status bar ------------------------------------------------------

void MainWindow::createMenus() {
    const auto item = [this](QMenu* menu, const char* name, const char* caption,
                             const QKeySequence& shortcut, auto slot) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    item(file, "mnuFileNew", "&New Composition", QKeySequence(QStringLiteral("Ctrl+N")),
         &MainWindow::newComposition);
    item(file, "mnuFileOpen", "&Open Composition...", QKeySequence(QStringLiteral("Ctrl+O")),
         &MainWindow::openComposition);
    file->addSeparator();
    item(file, "mnuFileSave", "&Save Composition", {}, &MainWindow::saveComposition);
    item(file, "mnuFileSaveAs", "Save Composition &As...", {}, &MainWindow::saveCompositionAs);
    file->addSeparator();
    item(file, "mnuFileSaveOutputAs", "Save O&utput As...", {}, &MainWindow::saveOutputAs);
    item(file, "mnuFileExportRows", "Export &Rows As...", {}, &MainWindow::exportRows);
    file->addSeparator();
    item(file, "mnuFilePrintPreview", "Print Pre&view", {}, &MainWindow::showPrintPreview);
    item(file, "mnuFilePrint", "&Print...", {}, &MainWindow::print);
    item(file, "mnuFileExportPdf", "&Export Output as PDF...", {}, &MainWindow::exportPdf);
    file->addSeparator();
    item(file, "mnuFileExit", "E&xit", {}, &QMainWindow::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    item(edit, "mnuEditCut", "Cu&t", QKeySequence(QStringLiteral("Ctrl+X")), &MainWindow::cut);
    item(edit, "mnuEditCopy", "&Copy", QKeySequence(QStringLiteral("Ctrl+C")), &MainWindow::copy);
    item(edit, "mnuEditPaste", "&Paste", QKeySequence(QStringLiteral("Ctrl+V")),
         &MainWindow::paste);
    edit->addSeparator();
    item(edit, "mnuEditFind", "&Find", QKeySequence(QStringLiteral("Ctrl+F")),
         &MainWindow::showFind);

    QMenu* ring = menuBar()->addMenu(QStringLiteral("&Ring"));
    ring->setObjectName(QStringLiteral("mnuRing"));
    item(ring, "mnuGo", "&Go!", {}, &MainWindow::goCommand);
    item(ring, "mnuCompGen", "&Composition Generator", {}, &MainWindow::showGenerator);

    windowMenu_ = menuBar()->addMenu(QStringLiteral("&Window"));
    windowMenu_->setObjectName(QStringLiteral("mnuWindow"));
    item(windowMenu_, "mnuTileHorizontal", "Tile &Horizontal", {}, &MainWindow::tileHorizontally);
    item(windowMenu_, "mnuTileVertical", "Tile &Vertical", {}, &MainWindow::tileVertically);
    item(windowMenu_, "mnuArrangewindows", "&Arrange Windows", {}, &MainWindow::arrangeWindows);
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::fillWindowList);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    item(help, "mnuHelpContents", "&Contents", {}, &MainWindow::showHelp);
    help->addSeparator();
    item(help, "mnuHelpAbout", "&About ", {}, &MainWindow::showAbout);
}

void MainWindow::createToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Tool Bar"));
    bar->setObjectName(QStringLiteral("tbToolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    const auto button = [this, bar](const char* key, const char* tip, auto slot) {
        QAction* action = bar->addAction(toolIcon(QString::fromLatin1(key)),
                                         QString::fromLatin1(tip ? tip : key));
        action->setObjectName(QString::fromLatin1(key));
        action->setData(QString::fromLatin1(key));
        action->setToolTip(QString::fromLatin1(tip ? tip : key));
        connect(action, &QAction::triggered, this, slot);
    };
    button("New", nullptr, &MainWindow::newComposition);
    button("Open", nullptr, &MainWindow::openComposition);
    button("Save", nullptr, &MainWindow::saveComposition);
    bar->addSeparator();
    button("Print", nullptr, &MainWindow::print);
    button("PrintPreview", "Print Preview", &MainWindow::showPrintPreview);
    bar->addSeparator();
    button("Cut", nullptr, &MainWindow::cut);
    button("Copy", nullptr, &MainWindow::copy);
    button("Paste", nullptr, &MainWindow::paste);
    bar->addSeparator();
    button("Bell", "Ring Composition", &MainWindow::goCommand);
    button("Comp", "Composition Generator", &MainWindow::showGenerator);
    bar->addSeparator();
    button("Help", nullptr, &MainWindow::showHelp);
}

void MainWindow::createStatusBar() {
    versionPanel_ = new QLabel(QString::fromLatin1(kVersionPanelText));
    versionPanel_->setObjectName(QStringLiteral("sbStatusBarPanel1"));
    versionPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    resultPanel_ = new QLabel;
    resultPanel_->setObjectName(QStringLiteral("sbStatusBarPanel2"));
    resultPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(versionPanel_);
    statusBar()->addWidget(resultPanel_, 1);
}

// --- position between runs ---------------------------------------------------------------

void MainWindow::restorePosition() {
    const MainPosition p = readMainPosition();
    const Twips twips = Twips::forWidget(this);
    QRect frame(twips.toPixels(p.left), twips.toPixels(p.top), twips.toPixels(p.width),
                twips.toPixels(p.height));
    // A position left on a screen that is no longer there would hide the window: it then
    // opens on the primary screen instead.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(frame);
    if (!onScreen && QGuiApplication::primaryScreen())
        frame.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    move(frame.topLeft());
    resize(frame.size());
}

void MainWindow::storePosition() {
    if (isMinimized()) return;
    const Twips twips = Twips::forWidget(this);
    writeMainPosition({twips.fromPixels(x()), twips.fromPixels(y()), twips.fromPixels(width()),
                       twips.fromPixels(height())});
}

// --- child windows -----------------------------------------------------------------------

void MainWindow::showChild(ChildWindow* window) {
    if (!window->mdiArea()) mdi_->addSubWindow(window);
    if (window->isHidden()) window->show();
}

void MainWindow::ensureWorkingWindows() {
    if (!editor_) {
        output_ = new OutputWindow(*workspace_);
        connect(output_, &ChildWindow::resized, this, &MainWindow::outputResized);
        editor_ = new EditorWindow(*dialogs_);
        connect(editor_, &ChildWindow::resized, this, &MainWindow::editorResized);
        editor_->textBox()->installEventFilter(this);
        prover_ = new ProveAsYouType(*workspace_, *editor_, this);
        connect(prover_, &ProveAsYouType::statusChanged, this,
                [this](const QString& text) { resultPanel_->setText(text); });
        analysis_ = new AnalysisWindow;
        options_ = new OptionsWindow(*workspace_);
        library_ = new MethodsLibraryTab(*dialogs_, options_->methodsLibraryPage());
        library_->setTargets(editor_, [this] { return generator(); });
        connectOptions();
    }
}

void MainWindow::connectOptions() {
    // A change to the blue line redraws the output window and an open preview alike, so
    // that neither shows options that are no longer in force.
    connect(options_, &OptionsWindow::blueLineChanged, this, [this] {
        output_->drawBlueline();
        redrawOpenPreview();
    });
    connect(options_, &OptionsWindow::proveAsYouTypeChanged, prover_,
            &ProveAsYouType::optionChanged);
    connect(options_, &OptionsWindow::outputViewReset, this, [this] {
        output_->resetView();
        output_->drawBlueline();
        redrawOpenPreview();
    });
    // The print preview follows the page options, opening when it is not open; a change of
    // orientation re-lays its page, and leaves a minimized preview alone.
    connect(options_, &OptionsWindow::previewRedrawRequested, this, &MainWindow::previewRedraw);
    connect(options_, &OptionsWindow::orientationChanged, this, [this] {
        if (preview_ && preview_->isMinimized()) return;
        openPreview()->relayout();
    });
    connect(options_, &OptionsWindow::colourPrintingChosen, this,
            [this](bool colour) { printing_->setColourPrinting(colour); });
}

GeneratorWindow* MainWindow::makeGenerator() {
    // A Go lets events through while it rings: a Generate click handled then must wait.
    auto* window = new GeneratorWindow(
        tables_, {dialogs_, errors_, editor_, &clock_, [this] { return workspace_->ringing(); }});
    connect(window, &GeneratorWindow::runFinished, this, [this] {
        if (closeAfterGenerator_) QTimer::singleShot(0, this, [this] { close(); });
    });
    return window;
}

void MainWindow::minimizeGenerator() {
    if (generator_ && !generator_->isMinimized()) generator_->showMinimized();
}

void MainWindow::subWindowActivated(QMdiSubWindow* window) {
    // Null when the main window itself loses the focus (to a message box, say): nothing
    // inside it changed.
    if (!window || activating_) return;
    activating_ = true;
    // Find works on the output while it is in front; it closes when the user turns away.
    if (find_ && window != find_) find_->close();
    if (window == editor_ || window == output_ || window == analysis_) minimizeGenerator();
    activating_ = false;
}

void MainWindow::fillWindowList() {
    for (QAction* action : windowListActions_) {
        windowMenu_->removeAction(action);
        delete action;
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        if (window->isHidden()) continue;
        if (number == 0) windowListActions_.append(windowMenu_->addSeparator());
        ++number;
        QString caption = window->windowTitle();
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = windowMenu_->addAction(
            (number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number)) +
            caption);
        action->setCheckable(true);
        action->setChecked(window == mdi_->currentSubWindow());
        QPointer<QMdiSubWindow> target = window;
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            mdi_->setActiveSubWindow(target);
        });
        windowListActions_.append(action);
    }
}

// --- the commands ------------------------------------------------------------------------

void MainWindow::newComposition() {
    if (editor_ && editor_->editorModified() &&
        editor_->promptSave() == UserDialogs::Answer::Cancel)
        return;
    ensureWorkingWindows();
    editor_->setEditorModified(false);
    showChild(output_);
    showChild(editor_);
    editor_->newComposition();
    showChild(analysis_);
    showChild(options_);
    options_->setMaxLength(kMaxLengthShortRange.max);
    if (!generator_) generator_ = makeGenerator();
    showChild(generator_);
    generator_->showMinimized();
    arrangeWindows();
    mdi_->setActiveSubWindow(editor_);
    editor_->textBox()->setFocus();
}

void MainWindow::openComposition() {
    ensureWorkingWindows();
    editor_->open();
}

bool MainWindow::openCompositionFile(const QString& path) {
    ensureWorkingWindows();
    return editor_->openFile(path);
}

void MainWindow::saveComposition() {
    if (!mdi_->currentSubWindow()) return;
    editor_->saveComposition();
}

void MainWindow::saveCompositionAs() {
    if (!mdi_->currentSubWindow()) return;
    editor_->saveCompositionAs();
}

void MainWindow::saveOutputAs() {
    if (workspace_->touchLength() == 0) return;
    const QString chosen =
        dialogs_->saveFileName(this, QStringLiteral("Save Output As"),
                               QStringLiteral("Text Files (*.txt)"), QStringLiteral("txt"));
    if (chosen.isEmpty()) return;
    const std::filesystem::path path = outputFilePath(toFsPath(chosen));
    const std::string text = outputText(
        workspace_->touch(), workspace_->model(), workspace_->settings(),
        editor_->compositionText(), workspace_->analysis().text, workspace_->clock().shortDate());
    std::string error;
    if (!saveOutputText(path, text, error))
        dialogs_->reportFailure(this, QStringLiteral("The output could not be saved.\n") +
                                          fromCore(error));
}

void MainWindow::exportRows() {
    if (workspace_->touchLength() == 0) return;
    const QString chosen = dialogs_->saveFileName(
        this, QStringLiteral("Export Rows As"), QStringLiteral("Text Files (*.txt);;All Files (*)"),
        QStringLiteral("txt"));
    if (chosen.isEmpty()) return;
    std::string error;
    if (!saveRowsText(toFsPath(chosen), workspace_->touch(), error))
        dialogs_->reportFailure(this, QStringLiteral("The rows could not be exported.\n") +
                                          fromCore(error));
}

PrintSource MainWindow::printSource() const {
    PrintSource source;
    source.touch = &workspace_->touch();
    source.model = &workspace_->model();
    source.settings = &workspace_->settings();
    source.compositionText = editor_->compositionText();
    source.compositionPath = toCore(editor_->compositionPath());
    source.analysisText = workspace_->analysis().text;
    source.date = workspace_->clock().shortDate();
    return source;
}

PrintPreviewWindow* MainWindow::openPreview() {
    if (!preview_) {
        preview_ = new PrintPreviewWindow(*printing_, [this] { return printSource(); });
        // Closing the preview hands the blue line back to the output window.
        connect(preview_, &PrintPreviewWindow::closing, this, [this] {
            if (output_) output_->drawBlueline();
        });
        showChild(preview_);
        preview_->showMaximized();
        preview_->previewRedraw();
    } else {
        showChild(preview_);
    }
    return preview_;
}

void MainWindow::previewRedraw() {
    openPreview()->previewRedraw();
}

void MainWindow::redrawOpenPreview() {
    if (preview_) preview_->previewRedraw();
}

void MainWindow::showPrintPreview() {
    openPreview();
    mdi_->setActiveSubWindow(preview_);
}

void MainWindow::print() {
    if (!mdi_->currentSubWindow()) return;
    // With nothing rung there is no output to print: the command ends as the other commands
    // that find nothing to do, without wasting a sheet.
    if (workspace_->settings().PrintWhat == PrintWhat::PrintOutput &&
        workspace_->touchLength() == 0)
        return;
    printing_->print(this, printSource());
}

void MainWindow::exportPdf() {
    if (!mdi_->currentSubWindow()) return;
    if (workspace_->settings().PrintWhat == PrintWhat::PrintOutput &&
        workspace_->touchLength() == 0)
        return;
    printing_->exportPdf(this, printSource());
}

QPlainTextEdit* MainWindow::generatorTarget() const {
    // A running search was started from the opening box as it stands; the box is disabled
    // until the search ends, and the editor takes the commands meanwhile.
    if (generator_ && !generator_->isMinimized() && !generator_->running() &&
        generator_->inheritsOpening())
        return generator_->openingTextBox();
    return nullptr;
}

void MainWindow::cut() {
    QPlainTextEdit* target = generatorTarget();
    if (!target) target = editor_->textBox();
    putOnClipboard(selectedText(target));
    QTextCursor cursor = target->textCursor();
    cursor.removeSelectedText();
    target->setTextCursor(cursor);
}

void MainWindow::copy() {
    QWidget* target = generatorTarget();
    if (!target) {
        // Whatever has the focus in the window in front: the editor, the analysis text or
        // any other text field.
        QMdiSubWindow* window = mdi_->currentSubWindow();
        if (!window || !window->widget()) return;
        target = window->widget()->focusWidget();
        if (!target) target = window->focusWidget();
    }
    putOnClipboard(selectedText(target));
}

void MainWindow::paste() {
    QPlainTextEdit* target = generatorTarget();
    if (!target) target = editor_->textBox();
    target->textCursor().insertText(QGuiApplication::clipboard()->text());
}

void MainWindow::showFind() {
    if (!find_) find_ = new FindWindow(*workspace_, *output_, *dialogs_);
    showChild(find_);
    mdi_->setActiveSubWindow(find_);
}

void MainWindow::goCommand() {
    if (workspace_->ringing()) return;
    // The Go proves the text now; a background proof still waiting would only repeat it.
    prover_->cancel();
    BusyPointer hourglass;
    const RingSession::Result result = workspace_->ring(editor_->compositionText());
    if (result.rung) {
        resultPanel_->setText(fromCore(result.statusText));
    } else if (result.stoppedAt.valid()) {
        // The message has been read; the editor now shows the word it was about.
        mdi_->setActiveSubWindow(editor_);
        editor_->markWord(result.stoppedAt);
        editor_->textBox()->setFocus();
    }
}

void MainWindow::touchRung() {
    options_->touchRung();
    analysis_->showReport(workspace_->analysis());
    output_->drawBlueline();
    redrawOpenPreview();
}

void MainWindow::showGenerator() {
    if (generator_ && generator_->isMinimized()) {
        generator_->showNormal();
        return;
    }
    if (!generator_) generator_ = makeGenerator();
    showChild(generator_);
    mdi_->setActiveSubWindow(generator_);
}

void MainWindow::setHelpTexts(HelpTexts texts, std::filesystem::path pictureFolder) {
    helpTexts_ = std::make_shared<const HelpTexts>(std::move(texts));
    helpFolder_ = std::move(pictureFolder);
}

void MainWindow::showHelp() {
    if (!help_) {
        ensureWorkingWindows();
        help_ = new HelpWindow(helpTexts_, helpFolder_.empty() ? findHelpFolder() : helpFolder_,
                               *editor_);
    }
    showChild(help_);
    if (help_->isMinimized()) help_->showNormal();
    mdi_->setActiveSubWindow(help_);
}

void MainWindow::showAbout() {
    AboutDialog about(this);
    about.exec();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The editor would take Ctrl+X, Ctrl+C and Ctrl+V for itself; they are left to the Edit
    // menu instead, so that the keys and the menu choose the same target (the generator's
    // opening box when it inherits the opening).
    if (editor_ && watched == editor_->textBox() && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"}) {
            const auto* action = findChild<QAction*>(QString::fromLatin1(name));
            if (action && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- arrangement -------------------------------------------------------------------------

void MainWindow::tileHorizontally() {
    tileVertical_ = false;
    arrangeWindows();
}

void MainWindow::tileVertically() {
    tileVertical_ = true;
    arrangeWindows();
}

void MainWindow::arrangeWindows() {
    if (isMinimized() || !editor_) return;
    const Twips twips = Twips::forWidget(this);
    if (!isMaximized()) {
        // The minimum size keeps the user from going smaller; a size set before the window
        // was shown is raised here.
        resize(std::max(width(), twips.toPixels(kMainMinimumWidth)),
               std::max(height(), twips.toPixels(kMainMinimumHeight)));
    }
    const Arrangement a = tollmarch::arrangeWindows(twips.fromPixels(width()),
                                                    twips.fromPixels(height()), tileVertical_);
    arranging_ = true;
    options_->move(twips.toPixels(a.optionsLeft), twips.toPixels(a.optionsTop));
    const auto place = [&twips](ChildWindow* window, const TwipRect& rect) {
        if (window->isMinimized() || window->isMaximized()) return;
        window->setGeometry(twips.toPixels(rect));
    };
    place(editor_, a.editor);
    place(output_, a.output);
    place(analysis_, a.analysis);
    arranging_ = false;
    arrangeWidth_ = a.arrangeWidth;
    arrangeHeight_ = a.arrangeHeight;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    arrangeWindows();
}

bool MainWindow::couplingApplies() const {
    // The arrangement places both windows itself; a change the coupling makes runs the other
    // window's coupling in turn, to a small depth, which settles it.
    if (arranging_ || couplingDepth_ > 2 || !editor_ || !output_) return false;
    for (const ChildWindow* w :
         {static_cast<const ChildWindow*>(editor_), static_cast<const ChildWindow*>(output_)})
        if (w->isMinimized() || w->isMaximized() || w->isHidden()) return false;
    return true;
}

void MainWindow::applyCoupling(const CoupledPair& pair) {
    const Twips twips = Twips::forWidget(this);
    ++couplingDepth_;
    const QRect e = twips.toPixels(pair.editor);
    const QRect o = twips.toPixels(pair.output);
    if (editor_->geometry() != e) editor_->setGeometry(e);
    if (output_->geometry() != o) output_->setGeometry(o);
    --couplingDepth_;
}

void MainWindow::editorResized() {
    if (!couplingApplies()) return;
    const Twips twips = Twips::forWidget(this);
    const CoupledPair now{twips.fromPixels(editor_->geometry()),
                          twips.fromPixels(output_->geometry())};
    applyCoupling(coupleToEditor(now, arrangeWidth_, arrangeHeight_, tileVertical_));
}

void MainWindow::outputResized() {
    if (!couplingApplies()) return;
    const Twips twips = Twips::forWidget(this);
    const CoupledPair now{twips.fromPixels(editor_->geometry()),
                          twips.fromPixels(output_->geometry())};
    applyCoupling(coupleToOutput(now, arrangeWidth_, arrangeHeight_, tileVertical_));
}

// --- the end of the program --------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close the generator's search waited for spares the question about unsaved work,
    // which was answered when the user first asked to end. Taken at once, so that a close
    // refused below leaves the next one to ask again.
    const bool afterGenerator = std::exchange(closeAfterGenerator_, false);
    // A ring in progress finishes first.
    if (workspace_->ringing()) {
        event->ignore();
        return;
    }
    if (editor_ && editor_->editorModified() && !afterGenerator &&
        editor_->promptSave() == UserDialogs::Answer::Cancel) {
        event->ignore();
        return;
    }
    // A running search is asked about before any window goes: the user may keep it running,
    // and the program then goes on with every window in place. When the user agrees to stop
    // it, the program ends once the search has unwound (the search runs further up this
    // call stack, inside the Generate click).
    if (generator_ && generator_->running()) {
        if (generator_->agreeToCloseWhileRunning()) closeAfterGenerator_ = true;
        event->ignore();
        return;
    }
    // Then the windows the user may close.
    for (QMdiSubWindow* window : mdi_->subWindowList()) {
        auto* child = qobject_cast<ChildWindow*>(window);
        if (child && child->userMayClose() && !child->close()) {
            event->ignore();
            return;
        }
    }
    for (QMdiSubWindow* window : mdi_->subWindowList()) {
        if (auto* child = qobject_cast<ChildWindow*>(window)) child->allowClose();
        window->close();
    }
    storePosition();
    event->accept();
}

} // namespace tollmarch
