// The main window: the frame that holds every other window of the program, with the menus,
// the tool bar and the status bar. It dispatches the commands, arranges the child windows,
// keeps its own position between runs and asks about unsaved work before the program ends.
#pragma once

#include "shell/Arrangement.h"
#include "shell/FindWindow.h"
#include "shell/GeneratorWindow.h"
#include "shell/HelpWindow.h"
#include "shell/PrintPreviewWindow.h"
#include "shell/Printing.h"
#include "shell/QtPlatform.h"
#include "shell/UserDialogs.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;

namespace tollmarch {

class AnalysisWindow;
class ChildWindow;
class EditorWindow;
class MethodsLibraryTab;
class OptionsWindow;
class OutputWindow;
class PermutationTables;
class ProveAsYouType;
class Workspace;

/// Where the main window's dialogs and error messages go. A null entry means the real
/// dialogs and message boxes; the tests put their own answers in.
struct ShellServices {
    UserDialogs* dialogs = nullptr;
    ErrorSink* errors = nullptr;
    /// The print dialog; the tests print to a PDF file without one.
    PrintDialogs* printDialogs = nullptr;
};

/// The main window's position between runs, in twips, under "Settings" of the per-user
/// settings of "Tollmarch4". A missing or unreadable entry gives its default.
struct MainPosition {
    double left = 1000;
    double top = 1000;
    double width = 6500;
    double height = 6500;
};
MainPosition readMainPosition();
void writeMainPosition(const MainPosition& position);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Tollmarch4";
    /// The first status-bar panel, for the whole run (the trailing blank belongs to it).
    static constexpr const char* kVersionPanelText = "Tollmarch Version V" TOLLMARCH_VERSION " ";

    explicit MainWindow(const PermutationTables& tables, ShellServices services = {},
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return *workspace_; }
    QMdiArea* mdiArea() const { return mdi_; }
    EditorWindow* editor() const { return editor_; }
    OutputWindow* output() const { return output_; }
    AnalysisWindow* analysis() const { return analysis_; }
    OptionsWindow* options() const { return options_; }
    /// The Methods Library tab of the Options window.
    MethodsLibraryTab* methodsLibrary() const { return library_; }
    GeneratorWindow* generator() const { return generator_; }
    FindWindow* findWindow() const { return find_; }
    PrintPreviewWindow* printPreview() const { return preview_; }
    PrintService& printing() { return *printing_; }
    HelpWindow* helpWindow() const { return help_; }
    /// The help texts read at start-up, which the help window shows, and the folder of
    /// their pictures (empty: the help folder beside the program).
    void setHelpTexts(HelpTexts texts, std::filesystem::path pictureFolder = {});
    QLabel* statusPanel(int number) const;
    /// The background proof that follows the editor's text.
    ProveAsYouType* prover() const { return prover_; }

    bool tileVertical() const { return tileVertical_; }
    /// The area the coupled editor and output share, in twips; 0 until the first arrangement.
    double arrangeWidth() const { return arrangeWidth_; }
    double arrangeHeight() const { return arrangeHeight_; }

    // --- the commands ----------------------------------------------------------------------
    void newComposition();
    void openComposition();
    /// Opens the file named when the program was started (from a file manager, or
    /// `tollmarch FILE`) in the editor; a file that cannot be read is reported.
    bool openCompositionFile(const QString& path);
    void saveComposition();
    void saveCompositionAs();
    void saveOutputAs();
    /// The rows of the last touch as plain text, one a line from the start row.
    void exportRows();
    void showPrintPreview();
    void print();
    /// What Print prints, written straight into a PDF file the user names.
    void exportPdf();
    /// Redraws the print preview from the present options, opening it when it is closed.
    void previewRedraw();
    void cut();
    void copy();
    void paste();
    void showFind();
    void goCommand();
    void showGenerator();
    void tileHorizontally();
    void tileVertically();
    void arrangeWindows();
    void showHelp();
    void showAbout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void restorePosition();
    void storePosition();

    void showChild(ChildWindow* window);
    void ensureWorkingWindows();
    void connectOptions();
    void minimizeGenerator();
    /// A new generator window, which closes the program after its search when the user
    /// agreed to end the program while it searched.
    GeneratorWindow* makeGenerator();
    void subWindowActivated(QMdiSubWindow* window);
    void fillWindowList();
    void touchRung();
    /// The print preview, opened (maximized) when it is not open.
    PrintPreviewWindow* openPreview();
    /// The open preview, redrawn; nothing when it is closed.
    void redrawOpenPreview();
    /// What a print is drawn from: the touch, the options and the texts of this moment.
    PrintSource printSource() const;

    void editorResized();
    void outputResized();
    bool couplingApplies() const;
    void applyCoupling(const CoupledPair& pair);

    /// The generator's opening box when Cut, Copy and Paste go there (the generator shown,
    /// inheriting its opening and not searching), else null.
    QPlainTextEdit* generatorTarget() const;

    const PermutationTables& tables_;
    std::unique_ptr<QtUserDialogs> ownDialogs_;
    std::unique_ptr<MessageBoxErrorSink> ownErrors_;
    std::unique_ptr<QtPrintDialogs> ownPrintDialogs_;
    std::unique_ptr<PrintService> printing_;
    UserDialogs* dialogs_;
    ErrorSink* errors_;
    QtClock clock_;
    QtEventPump pump_{QEventLoop::ExcludeUserInputEvents};
    Workspace* workspace_;

    QMdiArea* mdi_;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowListActions_;
    QLabel* versionPanel_ = nullptr;
    QLabel* resultPanel_ = nullptr;

    EditorWindow* editor_ = nullptr;
    OutputWindow* output_ = nullptr;
    AnalysisWindow* analysis_ = nullptr;
    OptionsWindow* options_ = nullptr;
    MethodsLibraryTab* library_ = nullptr;
    ProveAsYouType* prover_ = nullptr;
    QPointer<GeneratorWindow> generator_;
    QPointer<FindWindow> find_;
    QPointer<PrintPreviewWindow> preview_;
    QPointer<HelpWindow> help_;
    std::shared_ptr<const HelpTexts> helpTexts_;
    std::filesystem::path helpFolder_;

    bool tileVertical_ = false;
    double arrangeWidth_ = 0;
    double arrangeHeight_ = 0;
    bool arranging_ = false;
    int couplingDepth_ = 0;
    bool activating_ = false;
    /// The program ends as soon as the generator's search, which the user agreed to stop,
    /// has unwound (the question about unsaved work has been answered already). Only the
    /// next close request uses it, granted or not.
    bool closeAfterGenerator_ = false;
};

} // namespace tollmarch
