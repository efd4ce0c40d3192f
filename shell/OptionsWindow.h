// The "Options" window: every option of the program on six tabs (the blue line, the output
// layout, the methods library, the analysis, ringing and printing). A change takes effect at
// once: the blue line is redrawn, the analysis rebuilt or the print preview redrawn.
#pragma once

#include "shell/ChildWindow.h"
#include "shell/ColourPicker.h"

#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace tollmarch {

class NumberBox;
class Workspace;

/// The caption of the check box of bell `bell` (1 to 30): "Treble", "2nd", "3rd", "4th",
/// ... "21st", "22nd", "23rd", "24th" ... "30th".
QString bellCheckCaption(int bell);

/// The two white sheets of the printer tab, upright or on their side.
class PaperIcon : public QWidget {
    Q_OBJECT
public:
    explicit PaperIcon(QWidget* parent = nullptr);
    void setPortrait(bool portrait);
    bool portrait() const { return portrait_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool portrait_ = true;
};

class OptionsWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Options";
    static constexpr double kWidthTwips = 4050;
    static constexpr double kHeightTwips = 6900;

    /// Asks for a font name, starting from `current`; nothing when the user cancelled.
    using FontChooser =
        std::function<std::optional<QString>(QWidget* parent, const QString& current)>;

    explicit OptionsWindow(Workspace& workspace, QWidget* parent = nullptr);
    ~OptionsWindow() override;

    /// Sets the maximum length, in the slider and its text box alike.
    void setMaxLength(int length);
    /// After a ring: the display-rows and columns controls show what the ring set.
    void touchRung();
    /// The printer font's dialog; the real font dialog unless a test answers instead.
    void setFontChooser(FontChooser chooser) { chooseFont_ = std::move(chooser); }

    QTabWidget* tabs() const { return tabs_; }
    /// The frame of the Methods Library tab, for the methods library to fill.
    QWidget* methodsLibraryPage() const { return libraryPage_; }
    /// The colour picker while it is open, else null.
    ColourPicker* colourPicker() const { return picker_; }

Q_SIGNALS:
    /// An option of the blue line changed: redraw it.
    void blueLineChanged();
    /// An option that changes the shape of the columns changed: show the first row of the
    /// first column again, and redraw.
    void outputViewReset();
    /// A margin or what to print changed: redraw the print preview (opening it).
    void previewRedrawRequested();
    /// The orientation changed: re-lay and redraw the print preview unless it is minimized.
    void orientationChanged();
    /// Monochrome or colour was chosen for the printer.
    void colourPrintingChosen(bool colour);
    /// "Prove As You Type" was switched on or off.
    void proveAsYouTypeChanged();

private:
    enum class Reaction { Redraw, ResetView, Analyse, Preview, Nothing };

    QWidget* makeBlueLineTab();
    QWidget* makeLayoutTab();
    QWidget* makeAnalysisTab();
    QWidget* makeRingingTab();
    QWidget* makePrinterTab();

    QCheckBox* check(const QString& name, const QString& caption, bool Settings::*field,
                     Reaction reaction);
    NumberBox* number(const QString& name, int Settings::*field, int minimum, int maximum,
                      Reaction reaction);
    void react(Reaction reaction);

    void openPicker(ColourSwatch* swatch, int target);
    void colourPicked(int target, int square);

    void maxLengthTyped(const QString& text);
    void sliderMoved(int value);
    void chooseRange(bool longRange);
    void chooseOrientation(bool portrait);
    void choosePrinterFont();
    void showAutoBoxes();

    Workspace& workspace_;
    Settings& settings_;
    FontChooser chooseFont_;
    QTabWidget* tabs_ = nullptr;
    QWidget* libraryPage_ = nullptr;

    std::array<QCheckBox*, 30> bellChecks_{};
    std::array<ColourSwatch*, 30> bellSwatches_{};
    ColourSwatch* falseRowSwatch_ = nullptr;
    ColourSwatch* cruSwatch_ = nullptr;
    QPointer<ColourPicker> picker_;

    NumberBox* columnCount_ = nullptr;
    NumberBox* columnRows_ = nullptr;
    NumberBox* displayRows_ = nullptr;
    QCheckBox* autoColumns_ = nullptr;
    QCheckBox* autoRows_ = nullptr;
    QCheckBox* autoLength_ = nullptr;

    QSlider* maxLengthSlider_ = nullptr;
    QLineEdit* maxLengthText_ = nullptr;
    QLabel* maxLengthLabel_ = nullptr;
    QRadioButton* shortRange_ = nullptr;
    QRadioButton* longRange_ = nullptr;
    /// Set while the text box moves the slider, so that the slider does not write back into
    /// the text the user is typing.
    bool typingLength_ = false;

    PaperIcon* paper_ = nullptr;
    QLabel* fontLabel_ = nullptr;
};

} // namespace tollmarch
