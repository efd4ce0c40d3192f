// The help window in the main window: it opens at the contents, a click on a link shows its
// page, Back, Forward and Contents retrace the pages, the page scrolls, and "Try Example
// Composition" puts the page's first example into the editor after asking about unsaved
// work.
#include "GuiTestSupport.h"

#include "core/Startup.h"
#include "ringing/Errors.h"
#include "shell/EditorWindow.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

// Drives the help window through a real main window, with mouse clicks, button actions and direct
// calls, and then looks at the page number, the buttons, the layout and the editor. For each test
// function init opens a new main window and cleanup takes it down. In between, openHelp hands over
// the help texts, and linkTo and click follow links found in the laid-out page. The shipped texts
// serve where real content matters, the small made-up ones where page numbers, lengths and
// examples must be known exactly. The fixture's scripted dialogs and recording error sink show
// what the program asked or reported.
Q_DECLARE_METATYPE(tollmarch::UserDialogs::Answer)

namespace {

// Three steps up from this source file (tests/gui, tests, then the root) and down into help. The
// path is fixed when the file is compiled, so the source tree must still be in place when the
// tests run.
const std::filesystem::path kHelpFolder =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "help";

/// The help texts the program ships, read as start-up reads them.
HelpTexts shippedHelp() {
    HelpTexts texts;
    // The slot number is the file number, so help0.txt fills texts[0], and the size of HelpTexts
    // decides how many files are read.
    for (std::size_t j = 0; j < texts.size(); ++j)
        readHelpText(kHelpFolder / ("help" + std::to_string(j) + ".txt"), texts[j]);
    return texts;
}

/// A small help file: a contents page linking to 5 and 7, a page 5 with two examples, a
/// page 7 without one, and a page 8 long enough to scroll with a link at its foot.
HelpTexts smallHelp() {
    // Every page goes into texts[0], since a page is found by the number in its $P mark. A link
    // gives its target as three digits after the arrow, so "->005" leads to page 5.
    HelpTexts texts;
    std::string longPage = "$P8$Long page$C$";
    // Eighty lines make the page taller than the window that openHelp sets up. The scrolling test
    // needs that, because it expects a scroll range above zero.
    for (int line = 0; line < 80; ++line) longPage += "line " + std::to_string(line) + "$C$";
    longPage += "$LTo five$->005$$E$";
    // Each example stands between two $T$ marks, and $C$ ends a line in it. The tryExample test
    // compares the first one character for character, leading spaces included, so the two must be
    // changed together. Page 7 must stay without $T$ marks for the test of a page that has no
    // example.
    texts[0] = "$P0$$B$Contents$B$$CC$$LFive$->005$$C$$LSeven$->007$$C$$LLong$->008$$E$"
               "$P5$Two examples:$C$$T$; 720 Plain Bob Minor$C$Minor$C$Plain Bob$C$W  H$C$"
               "   -$C$-  s$C$   -$C$   s$T$$C$and$C$$T$Major$C$Plain Bob$T$$E$"
               "$P7$No example here.$E$" +
               longPage;
    return texts;
}

} // namespace

// Qt Test calls init and cleanup by name around each test function or data row, so the fixture's
// openWindow and closeWindow take effect only through the slots here. The private settings store
// lives as long as the test object and is shared by all its functions.
class HelpWindowTest : public MainWindowFixture {
    Q_OBJECT

private:
    // The texts must be set before the window is shown, as it opens at their contents page. The
    // size is set from the minimum, 300 pixels more each way, so that the room for a page does not
    // hang on how the main window placed it. The result is null if no help window came up.
    HelpWindow* openHelp(HelpTexts texts) {
        window_->setHelpTexts(std::move(texts), kHelpFolder);
        window_->showHelp();
        HelpWindow* help = window_->helpWindow();
        if (help) help->resize(help->minimumSize() + QSize(300, 300));
        return help;
    }

    // The event goes to the page view and not to the window around it, because linkCentre gives a
    // point in the view's own coordinates. The link must belong to the page now shown and lie
    // within the visible part.
    static void click(HelpWindow* help, const HelpLink& link) {
        QTest::mouseClick(help->pageView(), Qt::LeftButton, Qt::NoModifier,
                          help->pageView()->linkCentre(link));
    }

    // Gives the first link to the page, or null if the page shown has none. The pointer leads into
    // the window's current layout, so look the link up again after a page change.
    static const HelpLink* linkTo(const HelpWindow* help, int page) {
        for (const HelpLink& link : help->layout().links)
            if (link.targetPage == page) return &link;
        return nullptr;
    }

private Q_SLOTS:
    // Computes the tables once, ahead of the first test function, so that their cost is not
    // counted against it.
    void initTestCase() { sharedTables(); }

    // If the window cannot be shown, the failed check here keeps Qt Test from running the test
    // function, which would otherwise go on with a window that is not on the screen.
    void init() { QVERIFY(openWindow()); }

    void cleanup() { closeWindow(); }

    void opensAtTheContentsWithItsButtons() {
        HelpWindow* help = openHelp(shippedHelp());
        QVERIFY(help);
        QCOMPARE(help->objectName(), QStringLiteral("frmHelp"));
        QCOMPARE(help->windowTitle(), QStringLiteral("Help"));
        QVERIFY(help->isVisible());
        QCOMPARE(window_->mdiArea()->activeSubWindow(), help);
        QCOMPARE(help->page(), 0);
        QVERIFY(help->viewer().pageFound());
        // A lower bound and not an exact count: it shows that the real contents page was read and
        // laid out, yet leaves room for links to be added.
        QVERIFY(help->layout().links.size() >= 20);
        QCOMPARE(help->toolBar()->objectName(), QStringLiteral("Toolbar1"));
        const QStringList keys{"Back", "Forward", "Contents", "TryComp"};
        const QStringList tips{"Back to Previous Page", "Forward to Previous Page", "Contents",
                               "Try Example Composition"};
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QAction* button = help->button(keys[i]);
            QVERIFY2(button, qPrintable(keys[i]));
            QCOMPARE(button->toolTip(), tips[i]);
        }
        // Nothing behind the contents yet, and the contents holds no example.
        QVERIFY(!help->button(QStringLiteral("Back"))->isEnabled());
        // Called directly because a disabled button cannot be triggered. With no history behind
        // it, the call must leave the page as it is.
        help->back();
        QCOMPARE(help->page(), 0);
        QVERIFY(!help->button(QStringLiteral("TryComp"))->isEnabled());
        // The window cannot be made smaller than its least size.
        const QSize least = help->minimumSize();
        help->resize(10, 10);
        QCOMPARE(help->size(), least);
    }

    void theHelpMenuAndButtonBringTheWindowBack() {
        HelpWindow* help = openHelp(smallHelp());
        // Moves off the contents first, so that a window made anew, which would start at page 0,
        // can be told from the old one restored.
        help->helpPage(7);
        help->showMinimized();
        window_->findChild<QAction*>(QStringLiteral("mnuHelpContents"))->trigger();
        QCOMPARE(window_->helpWindow(), help); // the same window, on the page it showed
        QVERIFY(!help->isMinimized());
        QCOMPARE(help->page(), 7);
        help->showMinimized();
        window_->findChild<QToolBar*>(QStringLiteral("tbToolBar"))
            ->findChild<QAction*>(QStringLiteral("Help"))
            ->trigger();
        QVERIFY(!help->isMinimized());
    }

    void clickingALinkShowsItsPageAndThePointerShowsTheLink() {
        HelpWindow* help = openHelp(shippedHelp());
        const HelpLink* gettingStarted = linkTo(help, 2);
        QVERIFY(gettingStarted);
        HelpPageView* view = help->pageView();
        // The pointing hand over the link, the usual pointer beside it.
        QTest::mouseMove(view, view->linkCentre(*gettingStarted));
        // The pointer shape changes only once the mouse move has been delivered as an event, so
        // the check waits for it instead of looking once.
        QTRY_COMPARE(view->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(view, QPoint(2, 2));
        QTRY_COMPARE(view->cursor().shape(), Qt::ArrowCursor);

        click(help, *gettingStarted);
        QCOMPARE(help->page(), 2);
        QVERIFY(help->button(QStringLiteral("Back"))->isEnabled());
        QVERIFY(help->button(QStringLiteral("TryComp"))->isEnabled());
        // A click beside every link changes nothing.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QCOMPARE(help->page(), 2);
    }

    void backForwardAndContentsRetraceThePages() {
        HelpWindow* help = openHelp(smallHelp());
        click(help, *linkTo(help, 5));
        QCOMPARE(help->page(), 5);
        // A direct call enters the history just as a click does: the pages are now 0, 5, 7, and
        // two steps back reach 0.
        help->helpPage(7);
        help->button(QStringLiteral("Back"))->trigger();
        QCOMPARE(help->page(), 5);
        help->button(QStringLiteral("Back"))->trigger();
        QCOMPARE(help->page(), 0);
        QVERIFY(!help->button(QStringLiteral("Back"))->isEnabled());
        help->button(QStringLiteral("Forward"))->trigger();
        QCOMPARE(help->page(), 5);
        help->button(QStringLiteral("Forward"))->trigger();
        QCOMPARE(help->page(), 7);
        QVERIFY(!help->button(QStringLiteral("Forward"))->isEnabled());
        help->button(QStringLiteral("Contents"))->trigger();
        QCOMPARE(help->page(), 0);
        // Contents was added to the history as a new page, giving 0, 5, 7, 0, so one step back
        // leads to 7 and not to 5.
        help->button(QStringLiteral("Back"))->trigger();
        QCOMPARE(help->page(), 7);
    }

    void aLinkToAMissingPageShowsANotice() {
        HelpTexts texts = smallHelp();
        texts[0] += "$P9$$LNowhere$->042$$E$";
        HelpWindow* help = openHelp(std::move(texts));
        help->helpPage(9);
        click(help, *linkTo(help, 42));
        // The missing page still counts as the current one and enters the history, which is why
        // Back can return to page 9 afterwards.
        QCOMPARE(help->page(), 42);
        QVERIFY(!help->viewer().pageFound());
        QVERIFY(linkTo(help, 0)); // the way back to the contents
        help->back();
        QCOMPARE(help->page(), 9);
    }

    void aLongPageScrollsAndItsLinksFollow() {
        HelpWindow* help = openHelp(smallHelp());
        help->helpPage(8);
        QScrollBar* bar = help->scrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->singleStep(), 100);
        // The scroll bar counts in twips, so the view's height in pixels is divided by the dots
        // per twip. At 1/15 dot per twip a view 600 pixels high is 9000 twips, and a page step is
        // half of that, 4500. The check allows a difference of one for rounding.
        const int boxHeight =
            static_cast<int>(help->pageView()->height() / help->pageView()->dotsPerTwip());
        QVERIFY(qAbs(bar->pageStep() - boxHeight / 2) <= 1);
        // At the foot of the page the link at its end is on the screen and can be clicked.
        bar->setValue(bar->maximum());
        QCOMPARE(help->pageView()->scrollOffset(), bar->maximum());
        const HelpLink* link = linkTo(help, 5);
        QVERIFY(link);
        QVERIFY(help->pageView()->rect().contains(help->pageView()->linkCentre(*link)));
        click(help, *link);
        QCOMPARE(help->page(), 5);
        // Every new page starts at its top, and a short page does not scroll.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(help->pageView()->scrollOffset(), 0);
        QCOMPARE(bar->maximum(), 0);
    }

    void tryExample_data() {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<UserDialogs::Answer>("answer");
        QTest::addColumn<bool>("replaced");
        // The Cancel waiting here would stop the replacement if a question were asked, so the
        // replaced text also proves that none was.
        QTest::newRow("nothing unsaved: no question")
            << false << UserDialogs::Answer::Cancel << true;
        QTest::newRow("unsaved, No") << true << UserDialogs::Answer::No << true;
        QTest::newRow("unsaved, Cancel") << true << UserDialogs::Answer::Cancel << false;
    }
    void tryExample() {
        QFETCH(bool, unsaved);
        QFETCH(UserDialogs::Answer, answer);
        QFETCH(bool, replaced);
        EditorWindow* editor = window_->editor();
        editor->replaceText(QStringLiteral("my own touch"), unsaved, true);
        HelpWindow* help = openHelp(smallHelp());
        help->helpPage(5);
        // The answer has to be queued before the trigger, because the question is asked and
        // answered while the action runs.
        dialogs_->questionAnswers = {answer};
        help->button(QStringLiteral("TryComp"))->trigger();
        QCOMPARE(dialogs_->questions.size(), unsaved ? 1 : 0);
        if (!replaced) {
            QCOMPARE(editor->textBox()->toPlainText(), QStringLiteral("my own touch"));
            QVERIFY(editor->editorModified());
            QVERIFY(!help->isMinimized());
            return;
        }
        // The first of the page's two examples, one line of the editor for each line.
        QCOMPARE(editor->textBox()->toPlainText(),
                 QStringLiteral("; 720 Plain Bob Minor\nMinor\nPlain Bob\nW  H\n   -\n-  s\n"
                                "   -\n   s"));
        // The example counts as unmodified and belongs to no file.
        QVERIFY(!editor->editorModified());
        QCOMPARE(editor->windowTitle(), QStringLiteral("Composition Editor"));
        QVERIFY(editor->compositionPath().isEmpty());
        QVERIFY(help->isMinimized());
        QCOMPARE(window_->mdiArea()->activeSubWindow(), editor);
        // The example rings at once.
        window_->goCommand();
        QVERIFY(errors_->shown.empty());
        // Only the beginning is compared, so whatever the panel says after the number of changes
        // is left open.
        QVERIFY(
            window_->statusPanel(2)->text().startsWith(QStringLiteral("True Touch 720 Changes")));
    }

    void tryExampleOnAPageWithoutOneDoesNothing() {
        EditorWindow* editor = window_->editor();
        // Marked as unsaved, so that any attempt to replace the text would show up as a recorded
        // question.
        editor->replaceText(QStringLiteral("kept"), true, true);
        HelpWindow* help = openHelp(smallHelp());
        help->helpPage(7);
        QVERIFY(!help->button(QStringLiteral("TryComp"))->isEnabled());
        help->tryExample();
        QVERIFY(dialogs_->questions.isEmpty());
        QCOMPARE(editor->textBox()->toPlainText(), QStringLiteral("kept"));
        QVERIFY(!help->isMinimized());
    }

    void theOutputPageShowsItsPicture() {
        HelpWindow* help = openHelp(shippedHelp());
        help->helpPage(100);
        QCOMPARE(help->layout().pictures.size(), std::size_t{1});
        QCOMPARE(help->layout().pictures[0].fileName, std::string("bluelin.png"));
        // Drawn, not just placed: the picture's blue line shows on the page.
        const HelpRect r = help->layout().pictures[0].rect;
        const double k = help->pageView()->dotsPerTwip();
        const QImage shot = help->pageView()->grab().toImage();
        // The layout's rectangle is in twips while the grabbed image is in pixels, so each edge is
        // scaled by the dots per twip.
        const QRect area(static_cast<int>(r.left * k), static_cast<int>(r.top * k),
                         static_cast<int>((r.right - r.left) * k),
                         static_cast<int>((r.bottom - r.top) * k));
        int blue = 0;
        for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y)
            for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Strong blue with little red leaves out a white background, whose red is 255, and
                // black print, whose blue is 0.
                if (c.blue() > 150 && c.red() < 100) ++blue;
            }
        QVERIFY(blue > 20);
    }

    void closedAndOpenedAgainItStartsAtTheContents() {
        HelpWindow* help = openHelp(smallHelp());
        help->helpPage(7);
        // The guard turns null when the closed window is really destroyed, which happens after
        // close returns. Without the wait, showHelp could still meet the old window on page 7.
        QPointer<HelpWindow> guard = help;
        QVERIFY(help->close());
        QTRY_VERIFY(guard.isNull());
        window_->showHelp();
        QVERIFY(window_->helpWindow());
        QCOMPARE(window_->helpWindow()->page(), 0);
    }
};

// Supplies main with a QApplication and runs the private slots. The moc output has to be included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
