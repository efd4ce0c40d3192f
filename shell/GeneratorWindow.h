// The Composition Generator window: every setting of the generator on five tabs, and on the
// sixth the Generate and Stop buttons, the compositions found, the one chosen, and Copy to
// Editor and Save All, with a status bar of five panels below.
//
// The controls keep one another consistent as the user goes: a change of stage refills the
// methods and clears the splicing, a change of method sets the leads per course and enables
// the lead-number boxes that exist, the calling strategy moves the ticks between whole-lead
// and half-lead numbering, and so on. Generate reads the controls into one GeneratorSettings
// record and runs the headless generator with it.
//
// A search runs on the window's own thread, inside the Generate click: the generator lets
// the window's events through now and then (see GeneratorEventPump), so Stop, the progress
// timer, a click in the listing and the other windows all keep working. While it lasts the
// settings tabs are disabled, so nothing the search reads can change under it. Closing the
// window (or the program) while it runs asks first; the window then closes as soon as the
// search has unwound.
#pragma once

#include "core/Platform.h"
#include "generator/Generator.h"
#include "ringing/Errors.h"
#include "shell/ChildWindow.h"
#include "shell/GeneratorSplicing.h"
#include "shell/QtPlatform.h"
#include "shell/UserDialogs.h"

#include <QElapsedTimer>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;

namespace tollmarch {

class EditorWindow;
class NumberBox;
class PermutationTables;

/// Lets the window's events through during a search, at most every few milliseconds: the
/// search asks very often (every 50 failures), and dispatching costs far more than the
/// question. User input is let through too, so that Stop can be pressed.
class GeneratorEventPump final : public EventPump {
public:
    void pumpEvents() override;

private:
    QElapsedTimer sinceLast_;
};

/// What the window needs from the rest of the program.
struct GeneratorServices {
    UserDialogs* dialogs = nullptr; ///< questions, messages and the Save All file name
    ErrorSink* errors = nullptr;    ///< generation errors
    EditorWindow* editor = nullptr; ///< where Copy to Editor goes; its save dialog for Save All
    const Clock* clock = nullptr;   ///< dates of the composition texts; null: the system clock
    /// True while the program is busy with a command that lets events through (a Go
    /// ringing): Generate then does nothing, so that a click that waited behind that command
    /// cannot start a whole search inside it. Empty: never busy.
    std::function<bool()> busy;
};

class GeneratorWindow : public ChildWindow, private GeneratorListener {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Composition Generator";
    /// The question asked when the window is closed while a search runs.
    static constexpr const char* kStillRunningQuestion =
        "The Composition Generator is still running\nDo you still wish to exit?";

    GeneratorWindow(const PermutationTables& tables, GeneratorServices services,
                    QWidget* parent = nullptr);
    ~GeneratorWindow() override;

    // --- what the main window and the methods library use -----------------------------------

    /// True when "Inherit Opening from Composition Editor" is selected: Cut, Copy and Paste
    /// then work on the opening box instead of the editor.
    bool inheritsOpening() const;
    /// The composition box whose opening is inherited (`TextTollmarchCopy`).
    QPlainTextEdit* openingTextBox() const { return openingText_; }
    /// Selects "Inherit Opening from Composition Editor", with what selecting it does.
    void selectInheritOpening();
    /// The stage the generator searches on (6, 7 or 8), from the stage list.
    int generatorStage() const;
    /// Adds a method name (from the methods library) to the available methods of the
    /// Splicing tab (`ListMethods`); a name already there is not added twice.
    void addMethodToList(const QString& name);

    // --- the settings -------------------------------------------------------------------------

    /// The settings as the controls stand: what Generate hands the generator.
    GeneratorSettings settings() const;
    QTabWidget* tabs() const { return tabs_; }

    // --- a run --------------------------------------------------------------------------------

    /// The Generate button: reads the settings and searches until the run ends. Does nothing
    /// while a search runs or the program is busy (see GeneratorServices::busy).
    void generate();
    /// The Stop button.
    void stop();
    bool running() const;
    /// True once the user agreed to close during a search: the window (and, when the close
    /// came from the main window, the program) closes when the search has unwound.
    bool closePending() const { return closePending_; }
    /// Asks whether to stop a running search so that the window can close: false when the
    /// user keeps it running. Yes requests the stop; the window then closes itself.
    bool agreeToCloseWhileRunning();
    const Generator& generator() const { return *generator_; }
    QLabel* statusPanel(int number) const;

    // --- the compositions found -----------------------------------------------------------

    /// Shows composition `number` (1-based) in the selected-composition box.
    void showComposition(int number);
    /// "Copy to Editor": the selected composition becomes the editor's text.
    void copyToEditor();
    /// "Save All": every composition listed, into a file the user names.
    void saveAll();

    // --- splicing ---------------------------------------------------------------------------

    void addSplicedMethod();
    void deleteSplicedMethod();
    void clearBlocks();
    /// A method dropped on block `block` (0..5), to go in at `row`.
    void dropOnBlock(int block, int row, const SpliceDrag& drag);
    /// A block's item let go inside the splicing frame but outside the blocks.
    void dropOutsideBlocks(const SpliceDrag& drag);

Q_SIGNALS:
    /// A run has ended and Generate has returned (after an error too).
    void runFinished();
    /// The progress panels were brought up to date (every 250 ms while a run lasts).
    void progressShown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The tabs (GeneratorWindowTabs.cpp).
    QWidget* makeMethodTab();
    QWidget* makeCallsTab();
    QWidget* makeSplicingTab();
    QWidget* makeLengthTab();
    QWidget* makeConditionsTab();
    QWidget* makeGenerateTab();
    void makeStatusBar(QWidget* holder);

    // The rules that enable and fill controls as others change.
    void load();
    void stageChanged();
    void methodChanged();
    void methodSelection();
    void refreshTotals(bool force);
    void refreshLeadNumberBoxes();
    void callingStrategyChanged();
    void sourceChanged();
    void partsChanged(int parts);
    void partEndRuleChanged();
    void startKindChanged();
    void limitTicksChanged();
    void criterionChanged();
    void fillBias(int leadEndTypes);
    void splicingTicked();
    void setLeadNumbering(bool half);
    void fillSpliceLists(bool emptySelected);
    void setSettingsEnabled(bool enabled);

    int stageIndex() const;
    int partsChosen() const;
    bool isStedman() const;

    // GeneratorListener.
    void runStarted() override;
    void longestReached(int changes) override;
    void compositionListed(int number, const GeneratedComposition& composition,
                           std::string_view criterionPanel) override;
    void runEnded(const GeneratorReport& report) override;
    void progressTick();

    std::unique_ptr<QtUserDialogs> ownDialogs_;
    std::unique_ptr<MessageBoxErrorSink> ownErrors_;
    UserDialogs& dialogs_;
    EditorWindow* editor_;
    std::function<bool()> busy_;
    QtClock ownClock_;
    const Clock& clock_;
    ErrorReporter errors_;
    GeneratorEventPump pump_;
    std::unique_ptr<Generator> generator_;
    bool closePending_ = false;
    /// False while the controls are being made: the rules wait for every control to exist.
    bool ready_ = false;

    // Values the window keeps between changes of their boxes.
    int stage_ = 0;              ///< the stage of the last stage change (0 before the first)
    QString methodName_;         ///< the chosen method, lower case
    int leadLength_ = 0;         ///< of the chosen method
    bool halfNumbering_ = false; ///< the lead-number boxes count half leads
    std::int64_t failureLimit_ = 100000;
    int criterionLimit_ = 0;
    int criterionSpread_ = 0;
    int bobsLimit_ = 0;
    int singlesLimit_ = 0;
    int spliceStage_ = 0; ///< the stage the splicing lists were filled for

    QTabWidget* tabs_ = nullptr;
    std::array<QWidget*, 6> pages_{};

    // Method tab.
    QRadioButton* optionStandard_ = nullptr;
    QRadioButton* optionInherit_ = nullptr;
    QLabel* openingLabel_ = nullptr;
    QPlainTextEdit* openingText_ = nullptr;
    QLineEdit* inheritChanges_ = nullptr;
    QLabel* inheritChangesLabel_ = nullptr;
    QGroupBox* openingFrame_ = nullptr;
    QLineEdit* openingCalls_ = nullptr;
    QGroupBox* stedmanFrame_ = nullptr;
    QButtonGroup* stedmanGroup_ = nullptr;
    std::array<QRadioButton*, 6> stedman_{};
    QGroupBox* methodFrame_ = nullptr;
    QComboBox* stageList_ = nullptr;
    QComboBox* methodList_ = nullptr;
    NumberBox* leadsPerCourse_ = nullptr;
    QGroupBox* startFrame_ = nullptr;
    QRadioButton* startStandard_ = nullptr;
    QRadioButton* startSnap_ = nullptr;
    QRadioButton* startPlaceNotation_ = nullptr;
    NumberBox* placeNotationStart_ = nullptr;
    QLineEdit* startingChange_ = nullptr;
    QLineEdit* finishingChange_ = nullptr;

    // Calls tab.
    QRadioButton* callingPosition_ = nullptr;
    QRadioButton* callingLead_ = nullptr;
    QRadioButton* callingHalfLead_ = nullptr;
    QGroupBox* bobPositionFrame_ = nullptr;
    QGroupBox* singlePositionFrame_ = nullptr;
    std::array<QCheckBox*, 7> bobPositions_{};
    std::array<QCheckBox*, 7> singlePositions_{};
    QGroupBox* bobLeadFrame_ = nullptr;
    QGroupBox* singleLeadFrame_ = nullptr;
    std::array<QCheckBox*, 22> bobLeads_{};
    std::array<QCheckBox*, 22> singleLeads_{};
    QRadioButton* threeTypes_ = nullptr;
    QRadioButton* twoTypes_ = nullptr;
    QComboBox* bias_ = nullptr;
    QCheckBox* bobsMax_ = nullptr;
    QLineEdit* bobsMaxText_ = nullptr;
    QCheckBox* singlesMax_ = nullptr;
    QLineEdit* singlesMaxText_ = nullptr;
    QCheckBox* splitLeadsMax_ = nullptr;
    QLineEdit* splitLeadsText_ = nullptr;
    QCheckBox* singleTarget_ = nullptr;
    std::array<QLineEdit*, 2> singleOn_{};
    std::array<QLineEdit*, 2> singleOff_{};

    // Splicing tab.
    QCheckBox* splice_ = nullptr;
    SpliceFrame* spliceFrame_ = nullptr;
    QListWidget* availableMethods_ = nullptr;
    SpliceList* selectedMethods_ = nullptr;
    std::array<SpliceList*, 6> blocks_{};
    QPushButton* addMethod_ = nullptr;
    QPushButton* deleteMethod_ = nullptr;
    QPushButton* clearBlocks_ = nullptr;
    NumberBox* changeMethodEvery_ = nullptr;
    NumberBox* changeBlockEvery_ = nullptr;
    QCheckBox* lockSplice_ = nullptr;
    QCheckBox* lockJump_ = nullptr;
    NumberBox* solutionLock_ = nullptr;

    // Length tab.
    QLineEdit* minChanges_ = nullptr;
    QLineEdit* maxChanges_ = nullptr;
    std::array<QRadioButton*, 8> parts_{};
    QComboBox* totals_ = nullptr;
    QComboBox* changesPerLead_ = nullptr;
    QGroupBox* fixedBellsFrame_ = nullptr;
    QRadioButton* fixBells_ = nullptr;
    QRadioButton* partialPartEnd_ = nullptr;
    std::array<QCheckBox*, 8> fixedBells_{};
    std::array<QLineEdit*, 3> partEndsStarting_{};
    std::array<QLineEdit*, 3> partEndsEnding_{};

    // Conditions tab.
    QRadioButton* stopSolutions_ = nullptr;
    QRadioButton* stopFailures_ = nullptr;
    QLineEdit* solutions_ = nullptr;
    QLineEdit* failures_ = nullptr;
    std::array<QLineEdit*, 8> rowsEnd_{};
    std::array<QCheckBox*, 8> rowsEndCount_{};
    std::array<QCheckBox*, 8> rowsEndExclude_{};
    std::array<QLineEdit*, 2> rowsBegin_{};
    std::array<QCheckBox*, 2> rowsBeginCount_{};
    std::array<QCheckBox*, 2> rowsBeginExclude_{};
    QRadioButton* outputHeadings_ = nullptr;
    QRadioButton* outputPartEnds_ = nullptr;
    QCheckBox* fullNames_ = nullptr;
    QCheckBox* increasingLengths_ = nullptr;
    QRadioButton* lengthAll_ = nullptr;
    QRadioButton* lengthEven_ = nullptr;
    QRadioButton* lengthOdd_ = nullptr;
    QCheckBox* snapFinish_ = nullptr;
    QCheckBox* rotate_ = nullptr;
    std::array<QRadioButton*, 7> criteria_{};
    QLineEdit* criterionLimitText_ = nullptr;
    QLineEdit* criterionSpreadText_ = nullptr;
    QCheckBox* queens_ = nullptr;
    QCheckBox* tittums_ = nullptr;
    QCheckBox* whittingtons_ = nullptr;
    QCheckBox* backRounds_ = nullptr;
    QCheckBox* crossedTenors_ = nullptr;
    QCheckBox* optimised_ = nullptr;
    QSlider* optimiseSlider_ = nullptr;
    QCheckBox* optimiserStop_ = nullptr;
    NumberBox* optimiserStopAfter_ = nullptr;

    // Generate tab and status bar.
    QListWidget* listing_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* saveAllButton_ = nullptr;
    std::array<QLabel*, 5> panels_{};
    QTimer* progressTimer_ = nullptr;
};

} // namespace tollmarch
