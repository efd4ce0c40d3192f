/*
 * Builds the tabbed window in which the user edits the program's settings, and passes each change
 * on to whatever depends on it. The tab makers create controls filled from settings_ and connect
 * them afterwards, so building sets off no reactions. A change is first stored in settings_ and
 * then usually goes through react, which emits a signal or rebuilds the analysis. Colours take a
 * longer path: a swatch opens the picker, whose answer comes back to colourPicked with the target
 * it was opened for. After a ring, touchRung fits the row and column boxes to the new touch.
 */
#include "shell/OptionsWindow.h"

#include "core/Settings.h"
#include "shell/ColourPicker.h"
#include "shell/NumberBox.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"
#include "shell/Workspace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tollmarch {

namespace {

// Targets of the colour picker besides the bells 1 to 30.
constexpr int kFalseRowTarget = -1;
// Both special targets are negative, so colourPicked can tell them from a bell number.
constexpr int kRollUpTarget = -2;

// The roll-up swatch starts out a shade away from the colour in force, until a colour is
// picked for it.
constexpr Rgb kRollUpSwatchAtStart{0, 255, 0};

// Rows of the display a number typed into its box may ask for. The up-down goes as far as the
// ring allows (60 at most); typing stops one short of that.
constexpr IntRange kDisplayRowsTyped{2, 59};

// A touch this long cannot fit one column: the ring asks for two at least.
constexpr int kTwoColumnRows = 32768;

// The paper icon's sheets, in twips.
constexpr double kPaperLong = 495;
constexpr double kPaperShort = 375;

// Wraps a tab's page in a scroll area, which takes ownership of the page.
QWidget* scrolling(QWidget* page) {
    // The window has a fixed size; a tab whose controls need more room scrolls.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // The page is stretched to the width of the area. With the horizontal bar switched off below,
    // anything wider than the tab would be out of reach, so the controls have to fit across.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(page);
    return area;
}

// The box takes over the layout, and the widgets already placed in it become children of the box.
// That is why the tab makers can create their controls without a parent.
QGroupBox* frame(const QString& title, QLayout* layout) {
    auto* box = new QGroupBox(title);
    layout->setContentsMargins(6, 4, 6, 4);
    box->setLayout(layout);
    return box;
}

// A tab's frames, one under the other, close to the tab's edges.
QVBoxLayout* pageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    return layout;
}

// The button has no parent yet and gets one when its layout is put into a frame. The object name
// is separate from the caption, so code can find the button whatever its text says.
QRadioButton* radio(const QString& name, const QString& caption) {
    auto* button = new QRadioButton(caption);
    button->setObjectName(name);
    return button;
}

// Joins a name and an index without padding: "CheckBlue" and 0 give "CheckBlue0".
QString numbered(const char* name, int i) {
    return QString::fromLatin1(name) + QString::number(i);
}

// The dialog starts from the current family at the default size. Only the family of the answer is
// kept, so a size or style picked there is dropped. A cancelled dialog gives nullopt, which the
// caller takes as no change.
std::optional<QString> askForFont(QWidget* parent, const QString& current) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QFont(current), parent, QStringLiteral("Font"));
    if (!ok) return std::nullopt;
    return font.family();
}

} // namespace

// Bell 1 has a name instead of a number. For the others the last digit picks the ending, except
// that 11 to 13 take "th": 21 gives "21st" and 22 gives "22nd", but 11 gives "11th" although it
// also ends in 1.
QString bellCheckCaption(int bell) {
    if (bell == 1) return QStringLiteral("Treble");
    const int last = bell % 10;
    const bool teen = bell % 100 >= 11 && bell % 100 <= 13;
    const char* suffix = teen        ? "th"
                         : last == 1 ? "st"
                         : last == 2 ? "nd"
                         : last == 3 ? "rd"
                                     : "th";
    return QString::number(bell) + QString::fromLatin1(suffix);
}

// --- the paper icon -----------------------------------------------------------------------

PaperIcon::PaperIcon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaperIcon"));
    setPortrait(true);
}

// Turning the paper swaps the two side lengths and resizes the widget to match. With 15 twips to
// the pixel, a portrait sheet is 25 by 33 pixels and the widget 30 by 38, the extra 5 each way
// making room for the second sheet.
void PaperIcon::setPortrait(bool portrait) {
    portrait_ = portrait;
    const Twips twips = Twips::forWidget(this);
    const int w = twips.toPixels(portrait ? kPaperShort : kPaperLong);
    const int h = twips.toPixels(portrait ? kPaperLong : kPaperShort);
    // The second sheet lies a little below and to the right of the first.
    setFixedSize(w + 5, h + 5);
    update();
}

void PaperIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height. In a widget
    // 30 wide the sheet is therefore given 24: it covers pixels 0 to 24, and the shifted one 5 to
    // 29, which is the last pixel inside.
    const QRect sheet(0, 0, width() - 6, height() - 6);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // The rear sheet is painted first, so that the white fill of the front one covers their
    // overlap.
    p.drawRect(sheet.translated(5, 5));
    p.drawRect(sheet);
}

// --- the window ---------------------------------------------------------------------------

OptionsWindow::OptionsWindow(Workspace& workspace, QWidget* parent)
    : ChildWindow(QStringLiteral("FrmOptions"), QString::fromLatin1(kCaption),
                  Closing::OnlyByProgram, parent),
      workspace_(workspace), settings_(workspace.settings()), chooseFont_(askForFont) {
    // Fixed size, no minimize or maximize box.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The bell colours and the printer font start afresh with the window.
    settings_.BellColour = Settings::defaults().BellColour;
    // Both resets must come before the tabs are built, because the bell swatches and the font
    // label take their starting state from these settings.
    settings_.PrinterFont = Settings::defaults().PrinterFont;

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    tabs_->setUsesScrollButtons(true);
    tabs_->setDocumentMode(false);
    // The library page is made empty here and goes into the tabs without a scroll area. Its
    // controls are supplied from outside this class's tab makers.
    libraryPage_ = new QWidget;
    libraryPage_->setObjectName(QStringLiteral("FrameMethodsLibrary"));
    tabs_->addTab(scrolling(makeBlueLineTab()), QStringLiteral("&BlueLine"));
    tabs_->addTab(scrolling(makeLayoutTab()), QStringLiteral("&Layout"));
    tabs_->addTab(libraryPage_, QStringLiteral("&Methods Library"));
    tabs_->addTab(scrolling(makeAnalysisTab()), QStringLiteral("&Analysis"));
    tabs_->addTab(scrolling(makeRingingTab()), QStringLiteral("&Ringing"));
    tabs_->addTab(scrolling(makePrinterTab()), QStringLiteral("&Printer"));
    tabs_->setCurrentIndex(0);

    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tabs_);
    setWidget(holder);

    const Twips twips = Twips::forWidget(this);
    setFixedSize(twips.toPixels(kWidthTwips), twips.toPixels(kHeightTwips));
    // This has to come after makeLayoutTab, which creates the two boxes it adjusts. Until it runs,
    // the display rows box still has the general limits instead of those of the present touch.
    touchRung();
}

OptionsWindow::~OptionsWindow() {
    // A picker still up is closed with the window, since its answer would lead back to the
    // swatches and check boxes here.
    if (picker_) picker_->close();
}

// Turns the kind of reaction given to a control into its effect. Callers store the new setting
// before they call this, so that whoever answers the signal or rebuilds the analysis finds the new
// value already in place.
void OptionsWindow::react(Reaction reaction) {
    switch (reaction) {
    case Reaction::Redraw:
        Q_EMIT blueLineChanged();
        break;
    case Reaction::ResetView:
        Q_EMIT outputViewReset();
        break;
    case Reaction::Analyse:
        // The analysis is rebuilt by a direct call, so it is done before react returns; the other
        // reactions only emit a signal.
        workspace_.rebuildAnalysis();
        break;
    case Reaction::Preview:
        Q_EMIT previewRedrawRequested();
        break;
    // For settings that need no refresh when they change, such as the number of extra round
    // blocks.
    case Reaction::Nothing:
        break;
    }
}

// Makes a check box tied to one bool of the settings, named by a pointer to member. The same code
// serves every plain on-off option, and the caller only has to place the box in a layout.
QCheckBox* OptionsWindow::check(const QString& name, const QString& caption, bool Settings::*field,
                                Reaction reaction) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    // The tick is set before the connection is made, so showing the stored value does not count as
    // a change.
    box->setChecked(settings_.*field);
    connect(box, &QCheckBox::toggled, this, [this, field, reaction](bool on) {
        // If the setting already agrees with the tick there is nothing to store, and the reaction
        // is left out. Code that changes the setting first and then moves the tick thus causes no
        // second refresh.
        if (settings_.*field == on) return;
        settings_.*field = on;
        react(reaction);
    });
    return box;
}

// Makes a number box tied to one int of the settings. No test for an unchanged value is needed as
// in check, because NumberBox announces a value only when it differs from the one it held.
NumberBox* OptionsWindow::number(const QString& name, int Settings::*field, int minimum,
                                 int maximum, Reaction reaction) {
    auto* box = new NumberBox(name);
    // This also sets the range for typing, which follows the up-down's until a caller gives it one
    // of its own with setTypedRange.
    box->setRange(minimum, maximum);
    box->setValue(settings_.*field);
    connect(box, &NumberBox::valueChanged, this, [this, field, reaction](int value) {
        settings_.*field = value;
        react(reaction);
    });
    return box;
}

// --- blue line ----------------------------------------------------------------------------

QWidget* OptionsWindow::makeBlueLineTab() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    constexpr int kRowsPerColumn = 15;
    for (int bell = 1; bell <= kSettingsBellCount; ++bell) {
        // The widget arrays and object names count from 0, the settings arrays from 1. Bell 1 is
        // bellChecks_[0] and "CheckBlue0", but LineForBell[1] and BellColour[1]. Mixing the two
        // would shift every line and colour by one bell.
        const auto i = static_cast<std::size_t>(bell - 1);
        auto* box = new QCheckBox(bellCheckCaption(bell));
        box->setObjectName(numbered("CheckBlue", bell - 1));
        box->setChecked(settings_.LineForBell[static_cast<std::size_t>(bell)]);
        // This repeats the handler in check, which cannot serve here because a pointer to a bool
        // member cannot name one element of an array.
        connect(box, &QCheckBox::toggled, this, [this, bell](bool on) {
            bool& field = settings_.LineForBell[static_cast<std::size_t>(bell)];
            if (field == on) return;
            field = on;
            react(Reaction::Redraw);
        });
        auto* swatch = new ColourSwatch(numbered("ComboColourPick", bell - 1),
                                        settings_.BellColour[static_cast<std::size_t>(bell)]);
        connect(swatch, &QAbstractButton::clicked, this,
                [this, swatch, bell] { openPicker(swatch, bell); });
        bellChecks_[i] = box;
        bellSwatches_[i] = swatch;
        const int row = (bell - 1) % kRowsPerColumn;
        // Each block of 15 bells takes two grid columns, one for the boxes and one for the
        // swatches. The division drops its remainder before the doubling: bell 15 gives 14 / 15 *
        // 2 = 0, bell 16 gives 15 / 15 * 2 = 2 and starts again at row 0.
        const int column = (bell - 1) / kRowsPerColumn * 2;
        grid->addWidget(box, row, column);
        grid->addWidget(swatch, row, column + 1);
    }
    // With 30 bells the grid fills columns 0 to 3. The empty column 4 takes the spare width and
    // keeps each swatch close to its box.
    grid->setColumnStretch(4, 1);
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(frame(QStringLiteral("Draw Blue Line Through"), grid));
    layout->addStretch();
    return page;
}

// --- output layout ------------------------------------------------------------------------

QWidget* OptionsWindow::makeLayoutTab() {
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    int row = 0;
    // Adds one line to the grid: a given widget, or a label made from the text when there is none,
    // then the number box. The row counter is captured by reference, so the calls must be made in
    // the order the lines are to appear.
    const auto numberRow = [&](QWidget* left, const QString& label, NumberBox* box) {
        if (left)
            grid->addWidget(left, row, 0);
        else
            grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    };

    autoColumns_ = check(QStringLiteral("CheckColumnsAuto"), QStringLiteral("Auto Columns"),
                         &Settings::AutoColumns, Reaction::ResetView);
    columnCount_ = number(QStringLiteral("TextNumColumn"), &Settings::ColumnCount,
                          kColumnCountRange.min, kColumnCountRange.max, Reaction::Redraw);
    // The limits are the same as before, but from here on the range for typing no longer follows
    // setRange. Later changes must set both, as touchRung does.
    columnCount_->setTypedRange(kColumnCountRange.min, kColumnCountRange.max);
    numberRow(autoColumns_, QString(), columnCount_);

    autoRows_ = check(QStringLiteral("CheckRowsAuto"), QStringLiteral("Auto Rows"),
                      &Settings::AutoRows, Reaction::ResetView);
    columnRows_ = number(QStringLiteral("TextNumRow"), &Settings::ColumnRows, kColumnRowsRange.min,
                         kColumnRowsRange.max, Reaction::Redraw);
    numberRow(autoRows_, QString(), columnRows_);

    autoLength_ = check(QStringLiteral("CheckRowsTotal"), QStringLiteral("Auto Length"),
                        &Settings::AutoLength, Reaction::Redraw);
    // These limits serve only until touchRung replaces them with those of the present touch.
    displayRows_ = number(QStringLiteral("TextDisplayRows"), &Settings::DisplayRows,
                          kDisplayRowsRange.min, kDisplayRowsRange.max, Reaction::Redraw);
    numberRow(autoLength_, QString(), displayRows_);
    // Qt runs slots in the order they were connected. The handler made in check therefore stores
    // the tick first, and showAutoBoxes, which reads settings_ and not the boxes, sees the new
    // state.
    for (QCheckBox* box : {autoColumns_, autoRows_, autoLength_})
        connect(box, &QCheckBox::toggled, this, &OptionsWindow::showAutoBoxes);
    // The connections above cover later changes only, so the boxes are brought into line with the
    // stored settings once here.
    showAutoBoxes();

    // This box and the two after it are not kept in members, as nothing needs to reach them again.
    // Their handlers carry the field they write, and the widget tree owns them.
    numberRow(nullptr, QStringLiteral("BlueLine Width"),
              number(QStringLiteral("TextBluelineWidth"), &Settings::BlueLineWidth,
                     kBlueLineWidthRange.min, kBlueLineWidthRange.max, Reaction::Redraw));
    numberRow(nullptr, QStringLiteral("BlueLine Height"),
              number(QStringLiteral("TextBlueLineHeight"), &Settings::BlueLineHeight,
                     kBlueLineHeightRange.min, kBlueLineHeightRange.max, Reaction::Redraw));
    numberRow(nullptr, QStringLiteral("BlueLine Thickness"),
              number(QStringLiteral("TextBlueThickness"), &Settings::BlueLineThickness,
                     kBlueLineThicknessRange.min, kBlueLineThicknessRange.max, Reaction::Redraw));

    // The check boxes below the numbers, a colour swatch beside two of them.
    auto* checks = new QVBoxLayout;
    checks->setSpacing(1);
    // Each check box gets a line of its own with a stretch at the end, so that a swatch stands
    // right after the caption and not at the far edge.
    const auto checkRow = [&](QCheckBox* box, QWidget* swatch = nullptr) {
        auto* line = new QHBoxLayout;
        line->addWidget(box);
        if (swatch) line->addWidget(swatch);
        line->addStretch();
        checks->addLayout(line);
    };
    checkRow(check(QStringLiteral("CheckChangeNumber"), QStringLiteral("Show Row Numbers"),
                   &Settings::ShowRowNumbers, Reaction::Redraw));
    falseRowSwatch_ =
        new ColourSwatch(QStringLiteral("ComboFalseRowColour"), settings_.FalseRowColour);
    connect(falseRowSwatch_, &QAbstractButton::clicked, this,
            [this] { openPicker(falseRowSwatch_, kFalseRowTarget); });
    checkRow(check(QStringLiteral("CheckRedFalse"), QStringLiteral("Show False Rows"),
                   &Settings::ShowFalseRows, Reaction::Redraw),
             falseRowSwatch_);
    checkRow(check(QStringLiteral("CheckShowBellNumbers"), QStringLiteral("Show Bell Numbers"),
                   &Settings::ShowBellNumbers, Reaction::ResetView));
    checkRow(check(QStringLiteral("CheckPemark"), QStringLiteral("Show Part Ends"),
                   &Settings::ShowPartEnds, Reaction::Redraw));
    checkRow(check(QStringLiteral("CheckCallInfo"), QStringLiteral("Show Call Information"),
                   &Settings::ShowCallInfo, Reaction::Redraw));
    checkRow(check(QStringLiteral("CheckSpliceMark"), QStringLiteral("Show Splices"),
                   &Settings::ShowSplices, Reaction::Redraw));
    checkRow(check(QStringLiteral("CheckInsertMark"), QStringLiteral("Show Block Insertions"),
                   &Settings::ShowInsertions, Reaction::Redraw));
    cruSwatch_ = new ColourSwatch(QStringLiteral("ComboCRUColour"), kRollUpSwatchAtStart);
    // The swatch is looked up through the member at the time of the click. The target constant
    // travels with it to colourPicked, which then knows which setting to write.
    connect(cruSwatch_, &QAbstractButton::clicked, this,
            [this] { openPicker(cruSwatch_, kRollUpTarget); });
    checkRow(check(QStringLiteral("CheckShowCRU"), QStringLiteral("Show Combination Roll-Ups"),
                   &Settings::ShowCRUs, Reaction::Redraw),
             cruSwatch_);
    checkRow(check(QStringLiteral("CheckMethodName"), QStringLiteral("Show Method Name"),
                   &Settings::ShowMethodName, Reaction::Redraw));
    checkRow(check(QStringLiteral("CheckPlaceStarts"), QStringLiteral("Show Place Bell Starts"),
                   &Settings::ShowPlaceBellStarts, Reaction::Redraw));
    grid->setColumnStretch(2, 1);
    auto* all = new QVBoxLayout;
    all->setSpacing(4);
    all->addLayout(grid);
    all->addLayout(checks);

    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(frame(QStringLiteral("Output Layout"), all));
    layout->addStretch();
    return page;
}

// While an Auto box is ticked the output works the number out itself: its box is shut.
void OptionsWindow::showAutoBoxes() {
    // A disabled NumberBox also ignores calls to step, but setValue still works on it, so
    // touchRung can go on showing the numbers in a shut box.
    columnCount_->setEnabled(!settings_.AutoColumns);
    columnRows_->setEnabled(!settings_.AutoRows);
    displayRows_->setEnabled(!settings_.AutoLength);
}

// --- analysis -----------------------------------------------------------------------------

QWidget* OptionsWindow::makeAnalysisTab() {
    // Every option on this tab rebuilds the analysis as soon as it changes; there is no button to
    // apply several changes together.
    auto* options = new QVBoxLayout;
    options->setSpacing(2);
    options->addWidget(check(QStringLiteral("CheckSpliceAnalysis"), QStringLiteral("Splicing"),
                             &Settings::AnalyseSplicing, Reaction::Analyse));
    options->addWidget(check(QStringLiteral("CheckMusicAnalysis"), QStringLiteral("Musical Rows"),
                             &Settings::AnalyseMusic, Reaction::Analyse));
    options->addWidget(check(QStringLiteral("CheckUserAnalysis"), QStringLiteral("User Rows"),
                             &Settings::AnalyseUserRows, Reaction::Analyse));
    options->addWidget(check(QStringLiteral("CheckSplitTenor"),
                             QStringLiteral("Split Tenor Analysis"), &Settings::AnalyseSplitTenors,
                             Reaction::Analyse));
    options->addWidget(check(QStringLiteral("CheckATWAnalysis"), QStringLiteral("All The Work"),
                             &Settings::AnalyseAllTheWork, Reaction::Analyse));
    options->addWidget(check(QStringLiteral("CheckCRUAnalysis"),
                             QStringLiteral("Combination Roll Ups"), &Settings::AnalyseCRUs,
                             Reaction::Analyse));
    options->addWidget(check(QStringLiteral("CheckFalseRows"), QStringLiteral("False Rows"),
                             &Settings::AnalyseFalseRows, Reaction::Analyse));

    auto* rows = new QGridLayout;
    rows->setVerticalSpacing(2);
    const auto heading = [](const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    rows->addWidget(heading("Rows Starting With"), 0, 0);
    rows->addWidget(heading("Wrap"), 0, 1);
    rows->addWidget(heading("Rows Ending With"), 0, 2);
    for (int i = 0; i < kUserRowCount; ++i) {
        // The index is captured by value in the handlers below, so each set of three controls
        // keeps its own slot in the settings arrays after the loop has ended.
        const auto n = static_cast<std::size_t>(i);
        auto* start = new QLineEdit(fromCore(settings_.UserRowStart[n]));
        start->setObjectName(numbered("TextRowsStart", i));
        auto* wrap = new QCheckBox;
        wrap->setObjectName(numbered("CheckWrap", i));
        wrap->setChecked(settings_.UserRowWrap[n]);
        auto* end = new QLineEdit(fromCore(settings_.UserRowEnd[n]));
        end->setObjectName(numbered("TextRowsEnd", i));
        for (QLineEdit* edit : {start, end}) edit->setFixedWidth(88);
        // textChanged also fires when code sets the text, so the setting follows the box either
        // way. The analysis is rebuilt for each character typed, and half-finished text is stored
        // as it stands.
        connect(start, &QLineEdit::textChanged, this, [this, n](const QString& text) {
            settings_.UserRowStart[n] = toCore(text);
            react(Reaction::Analyse);
        });
        connect(end, &QLineEdit::textChanged, this, [this, n](const QString& text) {
            settings_.UserRowEnd[n] = toCore(text);
            react(Reaction::Analyse);
        });
        connect(wrap, &QCheckBox::toggled, this, [this, n](bool on) {
            settings_.UserRowWrap[n] = on;
            react(Reaction::Analyse);
        });
        // The headings hold grid row 0, so user row 0 goes into grid row 1.
        rows->addWidget(start, i + 1, 0);
        rows->addWidget(wrap, i + 1, 1, Qt::AlignCenter);
        rows->addWidget(end, i + 1, 2);
    }

    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(frame(QStringLiteral("Analysis Options"), options));
    layout->addWidget(frame(QStringLiteral("User Rows to Analyse"), rows));
    layout->addStretch();
    return page;
}

// --- ringing ------------------------------------------------------------------------------

QWidget* OptionsWindow::makeRingingTab() {
    auto* ringing = new QGridLayout;
    auto* blocksLabel = new QLabel(QStringLiteral("Number of Extra Round Blocks"));
    blocksLabel->setWordWrap(true);
    ringing->addWidget(blocksLabel, 0, 0);
    // The ringing options made through number and check use Reaction::Nothing: the value is stored
    // and nothing is redrawn or analysed.
    ringing->addWidget(number(QStringLiteral("TextRoundBlocks"), &Settings::ExtraRoundBlocks,
                              kExtraRoundBlocksRange.min, kExtraRoundBlocksRange.max,
                              Reaction::Nothing),
                       0, 1);
    ringing->addWidget(check(QStringLiteral("CheckAutoRepeat"),
                             QStringLiteral("Repeat Composition"), &Settings::RepeatComposition,
                             Reaction::Nothing),
                       1, 0, 1, 2);
    QCheckBox* prove =
        check(QStringLiteral("CheckProveAsYouType"), QStringLiteral("Prove As You Type"),
              &Settings::ProveAsYouType, Reaction::Nothing);
    prove->setToolTip(QStringLiteral("Prove the composition in the background a moment after "
                                     "typing stops, and show the result in the status bar"));
    // Connected after the handler inside check, so ProveAsYouType already has its new value when
    // the signal goes out.
    connect(prove, &QCheckBox::toggled, this, [this] { Q_EMIT proveAsYouTypeChanged(); });
    ringing->addWidget(prove, 2, 0, 1, 2);

    // The slider stands upright with 1 at the top and its maximum at the foot.
    maxLengthSlider_ = new QSlider(Qt::Vertical);
    maxLengthSlider_->setObjectName(QStringLiteral("SliderMaxLength"));
    // A vertical slider normally has its minimum at the foot. Inverting the appearance puts it at
    // the top, and inverting the controls makes the Down key raise the value, so that the handle
    // still moves the way the key points.
    maxLengthSlider_->setInvertedAppearance(true);
    maxLengthSlider_->setInvertedControls(true);
    maxLengthSlider_->setTickPosition(QSlider::TicksRight);
    maxLengthSlider_->setMinimumHeight(150);
    const IntRange range = settings_.maxLengthRange();
    // The range must be set before the value: a slider forces its value into the range it has at
    // that moment, and the default one ends at 99.
    maxLengthSlider_->setRange(range.min, range.max);
    maxLengthSlider_->setTickInterval(settings_.LongLengthRange ? 1000 : 100);
    maxLengthSlider_->setPageStep(settings_.LongLengthRange ? 1000 : 100);
    maxLengthSlider_->setValue(settings_.MaxLength);
    maxLengthText_ = new QLineEdit(QString::number(settings_.MaxLength));
    maxLengthText_->setObjectName(QStringLiteral("TextMaxLength"));
    // Five characters are enough for 40320, the largest length offered.
    maxLengthText_->setMaxLength(5);
    maxLengthText_->setMaximumWidth(60);
    maxLengthLabel_ = new QLabel(QString::number(range.max));
    maxLengthLabel_->setObjectName(QStringLiteral("LabelMaxLen"));
    shortRange_ = radio(QStringLiteral("OptionShortLength"), QStringLiteral("1 to 6000"));
    longRange_ = radio(QStringLiteral("OptionLongLength"), QStringLiteral("1 to 40320"));
    (settings_.LongLengthRange ? longRange_ : shortRange_)->setChecked(true);
    auto* ranges = new QButtonGroup(this);
    ranges->addButton(shortRange_);
    ranges->addButton(longRange_);
    connect(maxLengthSlider_, &QSlider::valueChanged, this, &OptionsWindow::sliderMoved);
    // Only the user's edits arrive here. The text that sliderMoved writes does not start another
    // round through maxLengthTyped.
    connect(maxLengthText_, &QLineEdit::textEdited, this, &OptionsWindow::maxLengthTyped);
    // A choice toggles both buttons, one off and one on. Each handler acts only when its own
    // button goes on, so chooseRange runs once.
    connect(shortRange_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) chooseRange(false);
    });
    connect(longRange_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) chooseRange(true);
    });

    // The slider on the left with its two ends labelled, the text box and the ranges beside.
    auto* length = new QGridLayout;
    length->addWidget(new QLabel(QStringLiteral("1")), 0, 0);
    // The slider spans four rows beside the text box and the two range buttons. The last of these
    // rows is empty and stretches, which lets the slider grow while the controls beside it stay
    // together at the top.
    length->addWidget(maxLengthSlider_, 1, 0, 4, 1, Qt::AlignLeft);
    length->addWidget(maxLengthLabel_, 5, 0);
    length->addWidget(maxLengthText_, 1, 1);
    length->addWidget(shortRange_, 2, 1);
    length->addWidget(longRange_, 3, 1);
    length->setRowStretch(4, 1);
    length->setColumnStretch(1, 1);

    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(frame(QStringLiteral("Ringing Options"), ringing));
    layout->addWidget(frame(QStringLiteral("Maximum Length"), length));
    layout->addStretch();
    return page;
}

void OptionsWindow::maxLengthTyped(const QString& text) {
    int value = 0;
    // Text that is not a number, or lies outside the range in force, leaves both slider and
    // setting as they were. The text itself is not corrected, so the user can go on typing.
    if (!readWholeNumber(text, value) || !settings_.maxLengthRange().contains(value)) return;
    // The flag keeps sliderMoved from rewriting the box under the user's hands. Typing 12.6 moves
    // the slider to 13 and stores 13, while the text stays 12.6; without the flag it would turn
    // into 13 in the middle of the edit.
    typingLength_ = true;
    maxLengthSlider_->setValue(value);
    typingLength_ = false;
}

void OptionsWindow::sliderMoved(int value) {
    // Dragging, typing and a change of range all reach MaxLength through here, since each of them
    // moves the slider.
    settings_.MaxLength = value;
    if (!typingLength_) maxLengthText_->setText(QString::number(value));
}

void OptionsWindow::chooseRange(bool longRange) {
    // Stored first, because the range asked for in the next line depends on it.
    settings_.LongLengthRange = longRange;
    const IntRange range = settings_.maxLengthRange();
    // A length beyond the short range is brought down to its end: with the limits in the captions,
    // 10000 becomes 6000. Moving the slider stores the new length through sliderMoved. Going to
    // the long range leaves the length alone.
    if (!longRange && maxLengthSlider_->value() > range.max) {
        maxLengthSlider_->setValue(range.max);
        maxLengthText_->setText(QString::number(range.max));
    }
    maxLengthLabel_->setText(QString::number(range.max));
    maxLengthSlider_->setMaximum(range.max);
    // Marks and page steps grow with the range. A hundred apart suits 6000, but over 40320 it
    // would give some 400 marks instead of about 40.
    maxLengthSlider_->setTickInterval(longRange ? 1000 : 100);
    maxLengthSlider_->setPageStep(longRange ? 1000 : 100);
}

void OptionsWindow::setMaxLength(int length) {
    // Sets the length from code, with clampMaxLength bringing the request within bounds. The
    // slider has the last word, and the text and the setting are read back from it.
    maxLengthSlider_->setValue(settings_.clampMaxLength(length));
    // A slider that already stands at the value sends no signal, so sliderMoved cannot be relied
    // on here. Writing the text and the setting directly also replaces a typed text that was never
    // taken.
    maxLengthText_->setText(QString::number(maxLengthSlider_->value()));
    settings_.MaxLength = maxLengthSlider_->value();
}

// --- printer ------------------------------------------------------------------------------

QWidget* OptionsWindow::makePrinterTab() {
    auto* portrait = radio(QStringLiteral("OptionPort"), QStringLiteral("Portrait"));
    auto* landscape = radio(QStringLiteral("OptionLand"), QStringLiteral("Landscape"));
    (settings_.Portrait ? portrait : landscape)->setChecked(true);
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(portrait);
    orientation->addButton(landscape);
    // One connection serves both buttons, as the group lets only one be on: true means portrait,
    // and false means that landscape was chosen. Connecting landscape as well would handle each
    // choice twice.
    connect(portrait, &QRadioButton::toggled, this, [this](bool on) { chooseOrientation(on); });
    paper_ = new PaperIcon;
    // The icon starts from PortraitLayout and the buttons from Portrait. chooseOrientation writes
    // the two together, so they agree after any choice made here.
    paper_->setPortrait(settings_.PortraitLayout);
    auto* sheet = new QGridLayout;
    sheet->addWidget(portrait, 0, 0);
    sheet->addWidget(landscape, 1, 0);
    sheet->addWidget(paper_, 0, 1, 2, 1, Qt::AlignCenter);

    auto* margins = new QGridLayout;
    margins->addWidget(new QLabel(QStringLiteral("Top Margin")), 0, 0);
    margins->addWidget(number(QStringLiteral("TextTopMargin"), &Settings::TopMargin,
                              kMarginRange.min, kMarginRange.max, Reaction::Preview),
                       0, 1);
    margins->addWidget(new QLabel(QStringLiteral("Left Margin")), 1, 0);
    margins->addWidget(number(QStringLiteral("TextLeftMargin"), &Settings::LeftMargin,
                              kMarginRange.min, kMarginRange.max, Reaction::Preview),
                       1, 1);
    sheet->addLayout(margins, 2, 0, 1, 2);

    auto* mono = radio(QStringLiteral("OptionBW"), QStringLiteral("Monochrome"));
    auto* colour = radio(QStringLiteral("OptionColour"), QStringLiteral("Colour"));
    (settings_.ColourPrinting ? colour : mono)->setChecked(true);
    auto* colours = new QButtonGroup(this);
    colours->addButton(mono);
    colours->addButton(colour);
    // As with the orientation, false from this button stands for the choice of monochrome.
    connect(colour, &QRadioButton::toggled, this, [this](bool on) {
        settings_.ColourPrinting = on;
        Q_EMIT colourPrintingChosen(on);
    });
    auto* output = new QVBoxLayout;
    output->addWidget(mono);
    output->addWidget(colour);

    struct Choice {
        const char* name;
        const char* caption;
        PrintWhat what;
    };
    // Each entry ties a button to the value it stores. A further choice needs only a line here, as
    // the loop below does the naming, grouping and connecting.
    const Choice choices[] = {
        {"OptionBlueLine", "Composition Output", PrintWhat::PrintOutput},
        {"OptionComposition", "Composition from Editor", PrintWhat::PrintComposition},
        {"OptionMusic", "Composition Analysis", PrintWhat::PrintAnalysis},
    };
    auto* what = new QVBoxLayout;
    auto* whatGroup = new QButtonGroup(this);
    for (const Choice& c : choices) {
        auto* button = radio(QString::fromLatin1(c.name), QString::fromLatin1(c.caption));
        button->setChecked(settings_.PrintWhat == c.what);
        whatGroup->addButton(button);
        what->addWidget(button);
        // The value is copied into the handler because the table is local and gone when the button
        // is used.
        connect(button, &QRadioButton::toggled, this, [this, chosen = c.what](bool on) {
            // The button that loses the mark reports too. Skipping it leaves one store and one
            // preview for each choice.
            if (!on) return;
            settings_.PrintWhat = chosen;
            react(Reaction::Preview);
        });
    }

    auto* fontButton = new QPushButton(QStringLiteral("Font"));
    fontButton->setObjectName(QStringLiteral("CommandFont"));
    fontLabel_ = new QLabel(fromCore(settings_.PrinterFont));
    fontLabel_->setObjectName(QStringLiteral("LabelFont"));
    connect(fontButton, &QPushButton::clicked, this, &OptionsWindow::choosePrinterFont);
    auto* font = new QHBoxLayout;
    font->addWidget(fontButton);
    font->addWidget(fontLabel_, 1);

    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(frame(QStringLiteral("Page Layout"), sheet));
    layout->addWidget(frame(QStringLiteral("Output"), output));
    layout->addWidget(frame(QStringLiteral("What to Print"), what));
    layout->addWidget(frame(QStringLiteral("Printer Font"), font));
    layout->addStretch();
    return page;
}

void OptionsWindow::chooseOrientation(bool portrait) {
    settings_.Portrait = portrait;
    settings_.PortraitLayout = portrait;
    // The icon turns along with the settings before the signal goes out, so whoever answers it
    // finds the window and the settings in agreement.
    paper_->setPortrait(portrait);
    Q_EMIT orientationChanged();
}

void OptionsWindow::choosePrinterFont() {
    // The dialog is reached through chooseFont_, which the constructor sets to askForFont. An
    // empty answer leaves label and setting as they were and causes no redraw.
    const std::optional<QString> chosen = chooseFont_(this, fromCore(settings_.PrinterFont));
    if (!chosen) return;
    fontLabel_->setText(*chosen);
    settings_.PrinterFont = toCore(*chosen);
    react(Reaction::Redraw);
}

// --- colours ------------------------------------------------------------------------------

void OptionsWindow::openPicker(ColourSwatch* swatch, int target) {
    // Only one picker is held at a time. Clicking a second swatch closes the first picker before
    // the new one takes its place in picker_.
    if (picker_) picker_->close();
    picker_ = new ColourPicker(this);
    // The target is bound by value to this one picker, so the answer goes to the swatch that
    // opened it. The connection is made before the picker is shown, so that no answer can be
    // missed.
    connect(picker_, &ColourPicker::released, this,
            [this, target](int square) { colourPicked(target, square); });
    // Just below the swatch, so that the choice is made where the eye already is.
    picker_->popUp(swatch->mapToGlobal(QPoint(0, swatch->height())));
}

void OptionsWindow::colourPicked(int target, int square) {
    // A negative square means that no colour was picked. The settings then stay as they are,
    // though the redraw at the end still takes place.
    if (square >= 0) {
        const Rgb colour = kPickerColours[static_cast<std::size_t>(square)];
        if (target == kFalseRowTarget) {
            settings_.FalseRowColour = colour;
            falseRowSwatch_->setColour(colour);
        } else if (target == kRollUpTarget) {
            settings_.CRUColour = colour;
            cruSwatch_->setColour(colour);
        } else if (target >= 1 && target <= kSettingsBellCount) {
            // The target is the bell number itself, which fits BellColour directly; the swatches
            // and check boxes need one less. Target 1 writes BellColour[1] and recolours
            // bellSwatches_[0].
            const auto bell = static_cast<std::size_t>(target);
            // The colour is stored before the box is ticked further down, because ticking a box
            // that was off redraws at once and must find the new colour.
            settings_.BellColour[bell] = colour;
            bellSwatches_[bell - 1]->setColour(colour);
            // A colour is chosen for a line: the line is drawn.
            bellChecks_[bell - 1]->setChecked(true);
        }
    }
    react(Reaction::Redraw);
}

// --- after a ring -------------------------------------------------------------------------

void OptionsWindow::touchRung() {
    // The ring set the display rows and the columns advice; the boxes show them without
    // reacting to their own change.
    const int rowsMaximum = workspace_.displayRowsMaximum();
    // The arrows may go up to the touch's own maximum, while typing stops at 59 or at that maximum
    // if it is lower: with 60 the arrows reach 60 and typing 59, with 40 both stop at 40.
    displayRows_->setRange(kDisplayRowsRange.min, rowsMaximum);
    displayRows_->setTypedRange(kDisplayRowsTyped.min,
                                std::min(kDisplayRowsTyped.max, rowsMaximum));
    // setValue neither clamps nor announces, so the box shows exactly what the settings hold. If
    // that lies outside the new range, the next step of the arrows brings it back inside.
    displayRows_->setValue(settings_.DisplayRows);
    // A touch of 32767 rows may still use the ordinary minimum; from 32768 rows on the box refuses
    // a single column.
    const int fewestColumns =
        workspace_.touch().rowCount >= kTwoColumnRows ? 2 : kColumnCountRange.min;
    columnCount_->setRange(fewestColumns, kColumnCountRange.max);
    // Given again because makeLayoutTab detached the range for typing; setRange alone would leave
    // one column open to typing in a long touch.
    columnCount_->setTypedRange(fewestColumns, kColumnCountRange.max);
    columnCount_->setValue(settings_.ColumnCount);
}

} // namespace tollmarch
