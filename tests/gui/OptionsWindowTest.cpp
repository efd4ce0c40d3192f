// The Options window: its tabs and defaults, the number boxes and what typing may put in them,
// the maximum length with its two ranges, the colour picker, the printer options, and what
// each change sets off (a redraw, a fresh view, a new analysis, the print preview).
#include "GuiTestSupport.h"

#include "ringing/Errors.h"
#include "shell/ColourPicker.h"
#include "shell/EditorWindow.h"
#include "shell/MainWindow.h"
#include "shell/NumberBox.h"
#include "shell/OptionsWindow.h"
#include "shell/OutputWindow.h"
#include "shell/Twips.h"
#include "shell/Workspace.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

// The tests drive real widgets, found by object name, and then read back the stored settings, the
// other controls and the layout that the output window has drawn. Qt Test runs each private slot
// as a test of its own, with init() before and cleanup() after, so no test may count on a window
// or a change left by another.
class OptionsWindowTest : public MainWindowFixture {
    Q_OBJECT

private:
    // Asked of window_ at each use, because init() and cleanup() open and close the window around
    // each test; a pointer kept across tests would belong to an earlier window.
    OptionsWindow* options() const { return window_->options(); }
    // Returned by reference, so that a read after a click sees what the click stored.
    Settings& settings() { return window_->workspace().settings(); }

    // The search goes down through all the tab pages, so a control is found whichever tab is in
    // front. It gives null when no child has both this type and this name; most callers use the
    // result unchecked, so a renamed control ends the run with a crash and not with a failed
    // check.
    template <typename T> T* control(const char* name) const {
        return options()->findChild<T*>(QString::fromLatin1(name));
    }
    // Text put into a box at once, as a paste would.
    static void typeInto(QLineEdit* edit, const QString& text) {
        // The insertion replaces the selected text. Without the selection the new digits would
        // join the old ones at the cursor. Since the text arrives whole, "5000" does not pass
        // through 5, 50 and 500 on the way, as it would key by key.
        edit->selectAll();
        edit->insert(text);
    }
    // Replaces the composition in the editor and runs it, which gives the output window something
    // to draw. The check at the end leaves only this helper when it fails: the calling test is
    // marked as failed but carries on with its next line.
    void go(const char* text) {
        window_->editor()->replaceText(QString::fromUtf8(text), false, true);
        window_->goCommand();
        QVERIFY(errors_->shown.empty());
    }

private Q_SLOTS:
    void initTestCase() { sharedTables(); }
    // Runs before each data row as well as each plain test. If the window does not open, the test
    // function is skipped.
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void sixTabsAndAFixedWindowThatStays() {
        QTabWidget* tabs = options()->tabs();
        QCOMPARE(tabs->objectName(), QStringLiteral("TabStrip1"));
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
        // The captions keep their ampersands, which mark the shortcut letters, and their order
        // matters: a moved tab fails here as much as a renamed one.
        QCOMPARE(captions, (QStringList{"&BlueLine", "&Layout", "&Methods Library", "&Analysis",
                                        "&Ringing", "&Printer"}));
        QCOMPARE(tabs->currentIndex(), 0);
        // The third tab holds the methods library.
        QVERIFY(options()->methodsLibraryPage()->findChild<QWidget*>(
            QStringLiteral("CommandLoadLibrary")));
        // The size is laid down in twips and turned into pixels for the screen in use. Where a
        // pixel is 15 twips, 4050 by 6900 comes to 270 by 460 pixels.
        const Twips twips = Twips::forWidget(options());
        QCOMPARE(options()->size(), QSize(twips.toPixels(4050), twips.toPixels(6900)));
        // close() returns false when the window turns the request down, so the Options window has
        // to refuse and also remain on the screen.
        QVERIFY(!options()->close());
        QVERIFY(options()->isVisible());
    }

    void controlsStartAtTheDefaults() {
        struct Check {
            const char* name;
            bool checked;
        };
        // The three Auto boxes ticked here, for columns, rows and total rows, are the reason three
        // number boxes in the later table start disabled.
        const Check checks[] = {
            {"CheckBlue0", false},       {"CheckBlue29", false},
            {"CheckColumnsAuto", true},  {"CheckRowsAuto", true},
            {"CheckRowsTotal", true},    {"CheckChangeNumber", false},
            {"CheckRedFalse", true},     {"CheckShowBellNumbers", true},
            {"CheckPemark", true},       {"CheckCallInfo", true},
            {"CheckSpliceMark", true},   {"CheckInsertMark", true},
            {"CheckShowCRU", true},      {"CheckMethodName", false},
            {"CheckPlaceStarts", false}, {"CheckSpliceAnalysis", true},
            {"CheckFalseRows", true},    {"CheckWrap7", false},
            {"CheckAutoRepeat", true},
        };
        for (const Check& c : checks) {
            auto* box = control<QCheckBox>(c.name);
            // The name goes out with the failure message, since otherwise a failing loop would not
            // say which control was wrong.
            QVERIFY2(box, c.name);
            QVERIFY2(box->isChecked() == c.checked, c.name);
        }
        // The numbers in the control names count from zero and the captions from one, so
        // CheckBlue20 is the 21st. The 11th is checked beside the 21st because both end in 1 but
        // take different endings.
        QCOMPARE(control<QCheckBox>("CheckBlue0")->text(), QStringLiteral("Treble"));
        QCOMPARE(control<QCheckBox>("CheckBlue20")->text(), QStringLiteral("21st"));
        QCOMPARE(control<QCheckBox>("CheckBlue22")->text(), QStringLiteral("23rd"));
        QCOMPARE(control<QCheckBox>("CheckBlue10")->text(), QStringLiteral("11th"));

        struct Number {
            const char* name;
            int value;
            bool enabled;
        };
        // The last column says whether the box can be used when the window opens. The values are
        // those before any composition has been run; a run can change them, as the display rows go
        // from 1 to 36 in the next test.
        const Number numbers[] = {
            {"TextNumColumn", 1, false},      {"TextNumRow", 2, false},
            {"TextDisplayRows", 1, false},    {"TextBluelineWidth", 20, true},
            {"TextBlueLineHeight", 20, true}, {"TextBlueThickness", 1, true},
            {"TextRoundBlocks", 0, true},     {"TextTopMargin", 0, true},
            {"TextLeftMargin", 0, true},
        };
        for (const Number& n : numbers) {
            auto* box = control<NumberBox>(n.name);
            QVERIFY2(box, n.name);
            QCOMPARE(box->value(), n.value);
            // The text is compared as well as the value, since the two could drift apart if the
            // box were filled without its value being set.
            QCOMPARE(box->textBox()->text(), QString::number(n.value));
            QVERIFY2(box->isEnabled() == n.enabled, n.name); // shut while its Auto box is ticked
        }

        QCOMPARE(control<ColourSwatch>("ComboColourPick0")->colour(), (Rgb{255, 0, 0}));
        QCOMPARE(control<ColourSwatch>("ComboColourPick1")->colour(), (Rgb{0, 0, 255}));
        QCOMPARE(control<ColourSwatch>("ComboFalseRowColour")->colour(), (Rgb{255, 128, 128}));
        // The swatch and the setting start with different blues, 0 in the one and 17 in the next
        // line's setting. Each is pinned separately, so filling the swatch from the setting at the
        // start would fail here.
        QCOMPARE(control<ColourSwatch>("ComboCRUColour")->colour(), (Rgb{0, 255, 0}));
        QCOMPARE(settings().CRUColour, (Rgb{0, 255, 17}));
        QCOMPARE(control<QLabel>("LabelFont")->text(), QStringLiteral("Arial"));
        QCOMPARE(control<QLineEdit>("TextMaxLength")->text(), QStringLiteral("6000"));
        // Five characters are just enough for 40320, the top of the long range.
        QCOMPARE(control<QLineEdit>("TextMaxLength")->maxLength(), 5);
        QCOMPARE(control<QLabel>("LabelMaxLen")->text(), QStringLiteral("6000"));
        QCOMPARE(control<QSlider>("SliderMaxLength")->maximum(), 6000);
        QVERIFY(control<QRadioButton>("OptionShortLength")->isChecked());
        QVERIFY(control<QRadioButton>("OptionPort")->isChecked());
        QVERIFY(control<QRadioButton>("OptionBW")->isChecked());
        QVERIFY(control<QRadioButton>("OptionBlueLine")->isChecked());
    }

    // Qt Test pairs this with the function of the same name without _data and runs that once for
    // each row. Where the typed text is refused, the expected value is simply the one the setting
    // held before.
    void typedNumbersAreTakenOnlyWithinTheirRange_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("autoBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value"); // the setting afterwards
        // After a ring of 60 rows or more: 36 rows shown, the up-down going to 60.
        QTest::newRow("display rows 60") << "TextDisplayRows"
                                         << "CheckRowsTotal"
                                         << "60" << 36;
        // For the display rows the top of the range is open to the buttons but not to typing: 59
        // is taken and 60 is not, though the up button does reach 60 in the next test.
        QTest::newRow("display rows 59") << "TextDisplayRows"
                                         << "CheckRowsTotal"
                                         << "59" << 59;
        // The low end is closed to typing too: 1 is refused and 36 stays.
        QTest::newRow("display rows 1") << "TextDisplayRows"
                                        << "CheckRowsTotal"
                                        << "1" << 36;
        QTest::newRow("display rows text") << "TextDisplayRows"
                                           << "CheckRowsTotal"
                                           << "ten" << 36;
        // A fraction is cut to its whole part, so 40.5 is taken as 40, while a word such as "ten"
        // is refused outright.
        QTest::newRow("display rows fraction") << "TextDisplayRows"
                                               << "CheckRowsTotal"
                                               << "40.5" << 40;
        QTest::newRow("columns 15") << "TextNumColumn"
                                    << "CheckColumnsAuto"
                                    << "15" << 15;
        // Refused, so the column count stays at its starting 1; 15 in the row above is still
        // taken.
        QTest::newRow("columns 16") << "TextNumColumn"
                                    << "CheckColumnsAuto"
                                    << "16" << 1;
        QTest::newRow("columns 0") << "TextNumColumn"
                                   << "CheckColumnsAuto"
                                   << "0" << 1;
        QTest::newRow("rows 224") << "TextNumRow"
                                  << "CheckRowsAuto"
                                  << "224" << 224;
        // Refused, so the rows stay at their starting 2, where 224 is still taken.
        QTest::newRow("rows 225") << "TextNumRow"
                                  << "CheckRowsAuto"
                                  << "225" << 2;
    }
    void typedNumbersAreTakenOnlyWithinTheirRange() {
        QFETCH(QString, box);
        QFETCH(QString, autoBox);
        QFETCH(QString, typed);
        QFETCH(int, value);
        // This has to come before the typing: it brings the display rows to 36, the value that the
        // refused rows expect to find afterwards.
        go("major\nplain bob\n");
        QCOMPARE(settings().DisplayRows, 36);
        // Unticks the Auto box, which is what opens the number box beside it.
        control<QCheckBox>(autoBox.toLatin1().constData())->click();
        auto* number = control<NumberBox>(box.toLatin1().constData());
        QVERIFY(number->isEnabled());
        typeInto(number->textBox(), typed);
        // The last arm stands for any box that is not one of the first two, so a data row for a
        // fourth box would need an arm of its own here and a layout check below.
        const int now = box == QLatin1String("TextDisplayRows") ? settings().DisplayRows
                        : box == QLatin1String("TextNumColumn") ? settings().ColumnCount
                                                                : settings().ColumnRows;
        QCOMPARE(now, value);
        // A change taken is drawn at once.
        const BlueLineLayout& l = window_->output()->layout();
        // Only one of these three checks applies to a row. They hold for refused text as well,
        // because the layout then still shows the old value.
        if (box == QLatin1String("TextDisplayRows")) QCOMPARE(l.rowsPerPage, value);
        if (box == QLatin1String("TextNumColumn")) QCOMPARE(l.columns, value);
        if (box == QLatin1String("TextNumRow")) QCOMPARE(l.rowsPerColumn, value);
    }

    void theUpDownStepsWithinItsRange() {
        go("major\nplain bob\n");
        auto* width = control<NumberBox>("TextBluelineWidth");
        QTest::mouseClick(width->upButton(), Qt::LeftButton);
        QCOMPARE(settings().BlueLineWidth, 21);
        QCOMPARE(width->textBox()->text(), QStringLiteral("21"));
        // At 100 the next click up must change nothing, which shows that the width stops there.
        typeInto(width->textBox(), QStringLiteral("100"));
        QTest::mouseClick(width->upButton(), Qt::LeftButton);
        QCOMPARE(settings().BlueLineWidth, 100);
        auto* thickness = control<NumberBox>("TextBlueThickness");
        // The thickness starts at 1, which is also its lowest value, so the click down leaves it
        // alone and the click up gives 2.
        QTest::mouseClick(thickness->downButton(), Qt::LeftButton);
        QCOMPARE(settings().BlueLineThickness, 1);
        QTest::mouseClick(thickness->upButton(), Qt::LeftButton);
        QCOMPARE(settings().BlueLineThickness, 2);
        // The layout measures in twips while the setting counts pixels, so a thickness of 2 is
        // multiplied by the twips in a pixel.
        QCOMPARE(window_->output()->layout().lineWidth, 2 * kTwipsPerPixel);
        // The display rows go no further than the ring allows.
        control<QCheckBox>("CheckRowsTotal")->click();
        auto* rows = control<NumberBox>("TextDisplayRows");
        // This maximum follows from the ring that has just been run.
        QCOMPARE(rows->maximum(), 60);
        // Typed as 59 because 60 would be refused from the keyboard. The first click then goes to
        // 60 and the second has to stay there.
        typeInto(rows->textBox(), QStringLiteral("59"));
        QTest::mouseClick(rows->upButton(), Qt::LeftButton);
        QTest::mouseClick(rows->upButton(), Qt::LeftButton);
        QCOMPARE(settings().DisplayRows, 60);
    }

    void aLongTouchAsksForTwoColumnsAtLeast() {
        // The long range comes first, since the short one ends at 6000 and could not hold the
        // 40320 set on the next line.
        control<QRadioButton>("OptionLongLength")->click();
        options()->setMaxLength(40320);
        go("Major\nblocks=300\nmaxchanges=40320\nCambridge\n");
        auto* columns = control<NumberBox>("TextNumColumn");
        QCOMPARE(columns->value(), 2);
        // The run raises the floor of the box as well as its value; otherwise the click down
        // further on would go to 1.
        QCOMPARE(columns->minimum(), 2);
        // The box is disabled while Auto is ticked, and a disabled button takes no click, so
        // without this step the check would pass with nothing tried.
        control<QCheckBox>("CheckColumnsAuto")->click();
        QTest::mouseClick(columns->downButton(), Qt::LeftButton);
        QCOMPARE(settings().ColumnCount, 2);
        QCOMPARE(window_->output()->layout().columns, 2);
    }

    void maximumLengthAndItsTwoRanges() {
        auto* text = control<QLineEdit>("TextMaxLength");
        auto* slider = control<QSlider>("SliderMaxLength");
        auto* label = control<QLabel>("LabelMaxLen");
        // A length typed within the range passes from the box to the slider and into the setting.
        typeInto(text, QStringLiteral("5000"));
        QCOMPARE(slider->value(), 5000);
        QCOMPARE(settings().MaxLength, 5000);
        // Beyond the short range: the slider stays where it was.
        typeInto(text, QStringLiteral("7000"));
        QCOMPARE(slider->value(), 5000);
        QCOMPARE(settings().MaxLength, 5000);
        // Text that is no number is treated like a length beyond the range, and the slider keeps
        // its 5000.
        typeInto(text, QStringLiteral("abc"));
        QCOMPARE(slider->value(), 5000);
        // Moving the slider writes its value into the box.
        slider->setValue(4321);
        QCOMPARE(text->text(), QStringLiteral("4321"));
        QCOMPARE(settings().MaxLength, 4321);

        // Changing the range resets the label, the slider's maximum and its tick spacing together,
        // after which a length such as 20000, refused before, is taken.
        control<QRadioButton>("OptionLongLength")->click();
        QVERIFY(settings().LongLengthRange);
        QCOMPARE(label->text(), QStringLiteral("40320"));
        QCOMPARE(slider->maximum(), 40320);
        QCOMPARE(slider->tickInterval(), 1000);
        typeInto(text, QStringLiteral("20000"));
        QCOMPARE(slider->value(), 20000);
        QCOMPARE(settings().MaxLength, 20000);

        // The 20000 set above does not fit the short range, so it comes down to that range's top,
        // 6000. The slider, the box and the setting all have to follow, or they would disagree
        // about the length in force.
        control<QRadioButton>("OptionShortLength")->click();
        QCOMPARE(slider->value(), 6000);
        QCOMPARE(text->text(), QStringLiteral("6000"));
        QCOMPARE(label->text(), QStringLiteral("6000"));
        QCOMPARE(slider->maximum(), 6000);
        QCOMPARE(slider->tickInterval(), 100);
        QCOMPARE(settings().MaxLength, 6000);
        QVERIFY(!settings().LongLengthRange);

        // New sets 6000 in the slider and the box alike.
        slider->setValue(100);
        window_->newComposition();
        QCOMPARE(slider->value(), 6000);
        QCOMPARE(text->text(), QStringLiteral("6000"));
    }

    // The points fit squares 255 twips wide that start at 120 and repeat every 360, four to a row,
    // numbered from 0 along each row. For (900, 500) the column is 780 / 360 = 2 and the row 380 /
    // 360 = 1, giving 4 + 2 = 6.
    void pickerSquares_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("square");
        QTest::newRow("first") << 200.0 << 200.0 << 0;
        QTest::newRow("second row, third column") << 900.0 << 500.0 << 6;
        QTest::newRow("last") << 1454.0 << 1454.0 << 15;
        // The edges do not belong to a square. The second column begins at 480 and the first ends
        // at 120 + 255 = 375, so both points give -1, while 1454 is just inside the last square,
        // which ends at 1455.
        QTest::newRow("left edge of a square") << 480.0 << 200.0 << -1;
        QTest::newRow("right edge of a square") << 375.0 << 200.0 << -1;
        QTest::newRow("between squares") << 420.0 << 200.0 << -1;
        QTest::newRow("margin") << 60.0 << 60.0 << -1;
    }
    void pickerSquares() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, square);
        QCOMPARE(pickerSquareAt(x, y), square);
        // These two colours do not depend on the data, so they are checked again with each row.
        QCOMPARE(kPickerColours[7], (Rgb{255, 0, 255}));
        QCOMPARE(kPickerColours[14], (Rgb{128, 0, 128}));
    }

    void aColourForTheFifthBellChecksItsBox() {
        go("major\nplain bob\n");
        // Control names count from zero but the settings and the drawn paths count bells from one,
        // so ComboColourPick4 and CheckBlue4 go with BellColour[5], LineForBell[5] and bell 5.
        auto* swatch = control<ColourSwatch>("ComboColourPick4");
        QTest::mouseClick(swatch, Qt::LeftButton);
        ColourPicker* picker = options()->colourPicker();
        QVERIFY(picker);
        // Lets events run until the picker is on the screen, as showing it may take a few turns of
        // the event loop.
        QTRY_VERIFY(picker->isVisible());
        const Twips twips = Twips::forWidget(picker);
        // Square 8: dark green, third row from the top, first column.
        const QPoint at(twips.toPixels(120 + 127), twips.toPixels(840 + 127));
        // A release alone is enough: the picker chooses when the button comes up and needs no
        // press of its own. The 127 added to each corner aims at the middle of a square 255 wide.
        QTest::mouseRelease(picker, Qt::LeftButton, {}, at);
        // The picker goes away after the choice, so the pointer above must not be used from here
        // on.
        QTRY_VERIFY(options()->colourPicker() == nullptr);
        QCOMPARE(settings().BellColour[5], (Rgb{0, 128, 0}));
        QVERIFY(settings().LineForBell[5]);
        QVERIFY(control<QCheckBox>("CheckBlue4")->isChecked());
        QCOMPARE(swatch->colour(), (Rgb{0, 128, 0}));
        // Drawn at once: a dark green line through the 5th.
        bool green = false;
        // One matching path is enough, and once found it is not lost when later paths belong to
        // other bells.
        for (const BlueLinePath& p : window_->output()->layout().paths)
            green = green || (p.bell == 5 && p.colour == Rgb{0, 128, 0});
        QVERIFY(green);
    }

    void aReleaseOffTheSquaresChangesNothing() {
        auto* swatch = control<ColourSwatch>("ComboFalseRowColour");
        QTest::mouseClick(swatch, Qt::LeftButton);
        ColourPicker* picker = options()->colourPicker();
        QVERIFY(picker);
        // Two pixels in from the corner lies in the margin, before the first square. The picker
        // still closes, but no colour is stored.
        QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(options()->colourPicker() == nullptr);
        QCOMPARE(settings().FalseRowColour, (Rgb{255, 128, 128}));
        // The roll-up colour is its own target.
        auto* rollUps = control<ColourSwatch>("ComboCRUColour");
        // The picker is opened again from another swatch, to show that a choice goes to the swatch
        // that opened it and not to the one used before.
        QTest::mouseClick(rollUps, Qt::LeftButton);
        picker = options()->colourPicker();
        QVERIFY(picker);
        const Twips twips = Twips::forWidget(picker);
        // The point is 1300 twips across and 220 down, in the fourth column of the first row:
        // square 3, yellow.
        QTest::mouseRelease(picker, Qt::LeftButton, {},
                            QPoint(twips.toPixels(1200 + 100), twips.toPixels(120 + 100)));
        QTRY_VERIFY(options()->colourPicker() == nullptr);
        QCOMPARE(settings().CRUColour, (Rgb{255, 255, 0}));
        QCOMPARE(rollUps->colour(), (Rgb{255, 255, 0}));
        QCOMPARE(settings().FalseRowColour, (Rgb{255, 128, 128}));
    }

    void autoColumnsAndBellNumbersReturnTheViewToTheStart_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("auto columns") << "CheckColumnsAuto";
        QTest::newRow("auto rows") << "CheckRowsAuto";
        QTest::newRow("bell numbers") << "CheckShowBellNumbers";
    }
    void autoColumnsAndBellNumbersReturnTheViewToTheStart() {
        QFETCH(QString, box);
        go("major\nplain bob\n");
        OutputWindow* output = window_->output();
        // A scroll bar holds its value within its range, so the composition has to be drawn first
        // to give it room to move.
        output->horizontalBar()->setValue(3);
        output->verticalBar()->setValue(4);
        // Makes sure that the view really has moved; if it had stayed at the start, the checks
        // after the click would prove nothing.
        QCOMPARE(output->view(), (BlueLineView{3, 4, 0}));
        control<QCheckBox>(box.toLatin1().constData())->click();
        QCOMPARE(output->view(), BlueLineView{});
        QCOMPARE(output->layout().firstRow, 0);
    }

    // The counterpart of the test before: unticking this Auto box opens its number box but leaves
    // the view scrolled to column 3, and the page still shows 36 rows.
    void autoLengthKeepsTheView() {
        go("major\nplain bob\n");
        OutputWindow* output = window_->output();
        output->horizontalBar()->setValue(3);
        control<QCheckBox>("CheckRowsTotal")->click();
        QVERIFY(!settings().AutoLength);
        QCOMPARE(output->view().column, 3);
        QVERIFY(control<NumberBox>("TextDisplayRows")->isEnabled());
        QCOMPARE(output->layout().rowsPerPage, 36);
    }

    void analysisOptionsRebuildTheAnalysis() {
        go("major\nplain bob\n");
        // A copy, because the click below rebuilds the analysis and the old text is needed for
        // comparison.
        const std::string before = window_->workspace().analysis().text;
        control<QCheckBox>("CheckCRUAnalysis")->click();
        QVERIFY(!settings().AnalyseCRUs);
        const std::string after = window_->workspace().analysis().text;
        QVERIFY(after != before);
        // Typing a starting row rebuilds the analysis by itself, with no new run of the
        // composition. The row boxes and their settings both count from zero, unlike the bells.
        typeInto(control<QLineEdit>("TextRowsStart0"), QStringLiteral("1234"));
        QCOMPARE(settings().UserRowStart[0], std::string("1234"));
        QVERIFY(window_->workspace().analysis().text != after);
        control<QCheckBox>("CheckWrap3")->click();
        QVERIFY(settings().UserRowWrap[3]);
    }

    void aMarginChangeOpensThePrintPreview() {
        // The preview does not exist until something asks for it, so its presence after the click
        // is the work of the margin change.
        QVERIFY(window_->printPreview() == nullptr);
        QTest::mouseClick(control<NumberBox>("TextLeftMargin")->upButton(), Qt::LeftButton);
        QCOMPARE(settings().LeftMargin, 1);
        QVERIFY(window_->printPreview());
        QVERIFY(window_->printPreview()->isVisible());
    }

    void orientationShapesThePaperAndFollowsIntoTheLayoutCopy() {
        // Looked up by its type alone, with no object name.
        auto* paper = options()->findChild<PaperIcon*>();
        QVERIFY(paper);
        QVERIFY(paper->height() > paper->width());
        control<QRadioButton>("OptionLand")->click();
        QVERIFY(!settings().Portrait);
        // The orientation is kept twice, and both copies must change together in each direction.
        QVERIFY(!settings().PortraitLayout);
        QVERIFY(paper->width() > paper->height());
        QVERIFY(window_->printPreview());
        control<QRadioButton>("OptionPort")->click();
        QVERIFY(settings().Portrait && settings().PortraitLayout);
        QVERIFY(paper->height() > paper->width());
    }

    void printerChoices() {
        bool colour = false;
        // The signal is delivered within the click itself, so the flag can be read straight
        // afterwards without waiting.
        connect(options(), &OptionsWindow::colourPrintingChosen, this, [&](bool c) { colour = c; });
        control<QRadioButton>("OptionColour")->click();
        QVERIFY(settings().ColourPrinting);
        QVERIFY(colour);
        control<QRadioButton>("OptionMusic")->click();
        // Despite its name, OptionMusic selects the analysis for printing.
        QCOMPARE(settings().PrintWhat, PrintWhat::PrintAnalysis);
        QVERIFY(window_->printPreview());
    }

    void thePrinterFontComesFromTheFontDialog() {
        go("major\nplain bob\n");
        // The chooser holds this by reference, so clearing it later changes what the same chooser
        // returns on the next click. An empty answer stands for a cancelled dialog.
        std::optional<QString> answer = QStringLiteral("Courier New");
        QString offered;
        // Stands in for the font dialog, which would otherwise wait for a user. It is handed the
        // font in force and notes it, so the test can see what the dialog would have opened with.
        options()->setFontChooser([&](QWidget*, const QString& current) {
            offered = current;
            return answer;
        });
        auto* button = control<QPushButton>("CommandFont");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(offered, QStringLiteral("Arial"));
        QCOMPARE(control<QLabel>("LabelFont")->text(), QStringLiteral("Courier New"));
        QCOMPARE(settings().PrinterFont, std::string("Courier New"));
        // Cancelled: nothing changes.
        answer.reset();
        QTest::mouseClick(button, Qt::LeftButton);
        // The second time the chooser is offered the font picked the first time, which shows that
        // the choice was kept and not just displayed.
        QCOMPARE(offered, QStringLiteral("Courier New"));
        QCOMPARE(control<QLabel>("LabelFont")->text(), QStringLiteral("Courier New"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after
// the class because the class is declared in this source file and the generated code needs its
// full definition.
QTEST_MAIN(OptionsWindowTest)
#include "OptionsWindowTest.moc"
