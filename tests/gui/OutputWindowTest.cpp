// The output window: the blue line drawn after Go, the scroll bars that move the view over
// the columns, and the picture the painter makes of it.
#include "GuiTestSupport.h"

#include "ringing/Errors.h"
#include "shell/BlueLinePainter.h"
#include "shell/EditorWindow.h"
#include "shell/MainWindow.h"
#include "shell/OutputWindow.h"
#include "shell/Workspace.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

// Rings short compositions through the editor and checks the output window's layout numbers and
// painted pixels. The fixture's window is opened afresh by init() and closed by cleanup(), so
// options and scroll positions are set within each test. Settings are written directly, without a
// redraw, so a test then rings, calls drawBlueline() or moves a scroll bar before it reads the
// layout.
class OutputWindowTest : public MainWindowFixture {
    Q_OBJECT

private:
    void go(const char* text) {
        window_->editor()->replaceText(QString::fromUtf8(text), false, true);
        window_->goCommand();
        // A failed QVERIFY returns from this helper only; the calling test is marked failed but
        // runs on.
        QVERIFY(errors_->shown.empty());
    }
    OutputWindow* output() const { return window_->output(); }
    Settings& options() { return window_->workspace().settings(); }

private Q_SLOTS:
    void initTestCase() { sharedTables(); }
    void init() {
        QVERIFY(openWindow());
        // A large output window, so that several leads show at once.
        output()->showMaximized();
        // Maximizing takes effect through window events, so this keeps the event loop running
        // until the canvas has grown.
        QTRY_VERIFY(output()->canvas()->height() > 300);
    }
    void cleanup() { closeWindow(); }

    void blankUntilSomethingIsRung() {
        output()->drawBlueline();
        QVERIFY(output()->layout().empty);
        QCOMPARE(output()->windowTitle(), QStringLiteral("Composition Output"));
    }

    void scrollBarsFollowTheColumnsAndMoveTheView() {
        go("major\nplain bob\n");
        const BlueLineLayout& l = output()->layout();
        QCOMPARE(l.columns, 7);
        QCOMPARE(l.rowsPerColumn, 16);
        QScrollBar* across = output()->horizontalBar();
        QScrollBar* down = output()->verticalBar();
        // Both bars count from zero, so each maximum is one less than its count: 7 columns give 6,
        // 16 rows give 15.
        QCOMPARE(across->maximum(), 6);
        QCOMPARE(down->maximum(), 15);
        QCOMPARE(down->pageStep(), 12);

        across->setValue(3);
        QCOMPARE(output()->view().column, 3);
        QCOMPARE(output()->layout().firstRow, 48);
        down->setValue(5);
        QCOMPARE(output()->view().rowOffset, 5);
        // Column and offset add up: 3 * 16 + 5 = 53.
        QCOMPARE(output()->layout().firstRow, 53);
        // The view lasts through a new ring.
        go("major\nplain bob\n");
        QCOMPARE(output()->view(), (BlueLineView{3, 5, 0}));
        QCOMPARE(across->value(), 3);
        QCOMPARE(down->value(), 5);
    }

    void notesOnlyScrollsTheListing() {
        go("Major\nCambridge\nM W H\n-\n- -\n  - -\n    -\n    -\n");
        options().ShowBellNumbers = false;
        output()->resetView();
        output()->drawBlueline();
        const BlueLineLayout& l = output()->layout();
        QVERIFY(l.notesOnly);
        // One scroll step is one call, and the view starts at the row of the call scrolled to.
        // Position 4 is the fifth call, so the touch needs at least five.
        const int calls = window_->workspace().touch().callNotes.count();
        QCOMPARE(output()->verticalBar()->maximum(), calls - 1);
        output()->verticalBar()->setValue(4);
        QCOMPARE(output()->view().noteScroll, 4);
        QCOMPARE(output()->layout().firstRow, window_->workspace().touch().callNotes[4].row);
    }

    // The painter puts the treble's red line and the false rows' boxes on the picture.
    void thePictureShowsLinesAndBoxes() {
        go("minor\nplain bob\nmaxchanges=130 finishrow=213465");
        options().LineForBell[1] = true;
        // A plain course of minor is 5 leads of 12 rows, so column 6 starts at row 72, past the 60
        // of the first course. Moving the bar also brings in the option set above.
        output()->horizontalBar()->setValue(6); // the second course: every row false
        const BlueLineLayout& l = output()->layout();
        QVERIFY(!l.boxes.empty());
        QImage image(output()->canvas()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The block ends the painter before the pixels are read.
            QPainter painter(&image);
            paintBlueLine(painter, l, output()->canvas()->dotsPerTwip());
        }
        int red = 0, falseBox = 0, black = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The box colour is matched exactly. Its green and blue of 128 are over the limit
                // of 90 below, so box pixels can't count as red line.
                if (c == QColor(255, 128, 128))
                    ++falseBox;
                else if (c.red() > 200 && c.green() < 90 && c.blue() < 90)
                    ++red;
                else if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                    ++black;
            }
        }
        // These are lower bounds because the canvas size depends on the screen.
        QVERIFY(red > 100);
        QVERIFY(falseBox > 1000);
        QVERIFY(black > 100); // the bells, black through the mask of their boxes
    }
};

QTEST_MAIN(OutputWindowTest)
#include "OutputWindowTest.moc"
