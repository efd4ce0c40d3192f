// The main window: the frame that holds every other window of the program, with the menus,
// the tool bar and the status bar. It dispatches the commands, arranges the child windows,
// keeps its own position between runs and asks about unsaved work before the program ends.
#pragma once

#include "shell/Arrangement.h"
#include "shell/FindWindow.h"
#include "shell/PlaceholderWindows.h"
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
class OptionsWindow;
class OutputWindow;
class PermutationTables;
class Workspace;

/// Where the main window's dialogs and error messages go. A null entry means the real
/// dialogs and message boxes; the tests put their own answers in.
struct ShellServices {
    UserDialogs* dialogs = nullptr;
    ErrorSink* errors = nullptr;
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
    GeneratorWindow* generator() const { return generator_; }
    FindWindow* findWindow() const { return find_; }
    PlaceholderWindow* printPreview() const { return preview_; }
    PlaceholderWindow* helpWindow() const { return help_; }
    QLabel* statusPanel(int number) const;

    bool tileVertical() const { return tileVertical_; }
    /// The area the coupled editor and output share, in twips; 0 until the first arrangement.
    double arrangeWidth() const { return arrangeWidth_; }
    double arrangeHeight() const { return arrangeHeight_; }

    // --- the commands ----------------------------------------------------------------------
    void newComposition();
    void openComposition();
    void saveComposition();
    void saveCompositionAs();
    void saveOutputAs();
    void showPrintPreview();
    void print();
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
    void subWindowActivated(QMdiSubWindow* window);
    void fillWindowList();
    void touchRung();

    void editorResized();
    void outputResized();
    bool couplingApplies() const;
    void applyCoupling(const CoupledPair& pair);

    /// The generator's opening box when Cut, Copy and Paste go there, else null.
    QPlainTextEdit* generatorTarget() const;

    const PermutationTables& tables_;
    std::unique_ptr<QtUserDialogs> ownDialogs_;
    std::unique_ptr<MessageBoxErrorSink> ownErrors_;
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
    QPointer<GeneratorWindow> generator_;
    QPointer<FindWindow> find_;
    QPointer<PlaceholderWindow> preview_;
    QPointer<PlaceholderWindow> help_;

    bool tileVertical_ = false;
    double arrangeWidth_ = 0;
    double arrangeHeight_ = 0;
    bool arranging_ = false;
    int couplingDepth_ = 0;
    bool activating_ = false;
};

} // namespace tollmarch
