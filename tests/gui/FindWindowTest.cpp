// The Find window: its five ways of finding, the found row shown at the top of the output and
// highlighted for one draw, Find Next, and the not-found message.
#include "GuiTestSupport.h"

#include "ringing/Errors.h"
#include "shell/EditorWindow.h"
#include "shell/FindWindow.h"
#include "shell/MainWindow.h"
#include "shell/OutputWindow.h"
#include "shell/Workspace.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

// QTest keeps the values of a data table by meta type, so this declaration lets FindMode serve as
// a column in the two data-driven tests below.
Q_DECLARE_METATYPE(tollmarch::FindMode)

namespace {

// Counts the highlight boxes of one drawn layout. The tests expect 1 right after a find and 0
// after the next draw.
int foundBoxes(const BlueLineLayout& l) {
    int n = 0;
    for (const BlueLineBox& b : l.boxes) n += b.kind == BlueLineBox::Kind::Found ? 1 : 0;
    return n;
}

} // namespace

// Every test starts from a plain course of Plain Bob Major that has just been rung: 7 leads of 16
// changes, so the rows run from 0 to 112.
class FindWindowTest : public MainWindowFixture {
    Q_OBJECT

private:
    // Goes through showFind as a user would, then sets mode and text. It returns null when no
    // window came up, so callers check the result before they click.
    FindWindow* openFind(FindMode mode, const QString& text) {
        window_->showFind();
        FindWindow* find = window_->findWindow();
        if (!find) return nullptr;
        find->setMode(mode);
        find->textBox()->setText(text);
        return find;
    }
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but the caller
    // carries on with its next line.
    void click(FindWindow* find, const char* button) {
        auto* b = find->findChild<QPushButton*>(QString::fromLatin1(button));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    OutputWindow* output() const { return window_->output(); }

private Q_SLOTS:
    void initTestCase() { sharedTables(); }
    void init() {
        QVERIFY(openWindow());
        window_->editor()->replaceText(QStringLiteral("major\nplain bob\n"), false, true);
        // The rows to search come from this Go; without it the output would have no touch to find
        // anything in.
        window_->goCommand();
        QVERIFY(errors_->shown.empty());
    }
    void cleanup() { closeWindow(); }

    void theWindowAndItsOptions() {
        FindWindow* find = openFind(FindMode::Beginning, QString());
        QVERIFY(find);
        QCOMPARE(find->windowTitle(), QStringLiteral("Find"));
        QCOMPARE(find->mode(), FindMode::Beginning); // chosen when the window opens
        const char* options[][2] = {
            {"OptionFindRowB", "Find Change &Beginning With"},
            {"OptionFindRowE", "Find Change &Ending With"},
            {"OptionFindNumber", "Find Change N&umber"},
            {"OptionInfo", "Find Change &Information"},
            {"OptionFindLead", "Find &Lead Number"},
        };
        for (const auto& [name, caption] : options) {
            auto* b = find->findChild<QRadioButton*>(QString::fromLatin1(name));
            QVERIFY2(b, name);
            QCOMPARE(b->text(), QString::fromLatin1(caption));
        }
        for (const char* name : {"CommandFind", "CommandNext", "CommandCancel"})
            QVERIFY(find->findChild<QPushButton*>(QString::fromLatin1(name)));
        click(find, "CommandCancel");
        // The wait runs the event loop, so the check also holds when the window is deleted some
        // time after the click.
        QTRY_VERIFY(window_->findWindow() == nullptr);
    }

    void aFoundRowIsShownOnTopAndHighlightedForOneDraw_data() {
        QTest::addColumn<FindMode>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("change number") << FindMode::ChangeNumber << "37" << 37;
        QTest::newRow("start row") << FindMode::ChangeNumber << "0" << 0;
        // Leads count from 1 and a lead has 16 rows, so lead 3 starts at row (3 - 1) * 16 = 32.
        QTest::newRow("lead number") << FindMode::LeadNumber << "3" << 32;
        // The first eight changes are plain hunt, which turns rounds into 87654321 at row 8.
        QTest::newRow("ending with") << FindMode::Ending << "4321" << 8;
    }
    void aFoundRowIsShownOnTopAndHighlightedForOneDraw() {
        QFETCH(FindMode, mode);
        QFETCH(QString, text);
        QFETCH(int, row);
        FindWindow* find = openFind(mode, text);
        QVERIFY(find);
        click(find, "CommandFind");
        QCOMPARE(output()->layout().firstRow, row);
        QCOMPARE(output()->layout().foundRow, row);
        // The view places a row by lead column and offset within it: row 37 gives column 2 and
        // offset 5.
        QCOMPARE(output()->view().column, row / 16);
        QCOMPARE(output()->view().rowOffset, row % 16);
        QCOMPARE(foundBoxes(output()->layout()), 1);
        QVERIFY(window_->findWindow()); // stays open
        QVERIFY(dialogs_->informed.isEmpty());
        // The next draw keeps the place but not the highlight.
        output()->drawBlueline();
        QCOMPARE(output()->layout().firstRow, row);
        QCOMPARE(foundBoxes(output()->layout()), 0);
    }

    void findNextGoesOnAndEndsWithTheMessage() {
        // The expected rows are read straight from the touch, so the window's search is checked
        // against a separate count. The loop includes touchLength because row 0 is the start.
        const TouchRecord& touch = window_->workspace().touch();
        std::vector<int> expected;
        for (int i = 0; i <= touch.touchLength; ++i)
            if (touch.row(i).substr(0, 2) == "12") expected.push_back(i);
        // Three matches are the least that give Find, Find Next and Find Next after reopening a
        // row each.
        QVERIFY(expected.size() >= 3);
        FindWindow* find = openFind(FindMode::Beginning, QStringLiteral("12"));
        QVERIFY(find);
        std::vector<int> found;
        click(find, "CommandFind");
        found.push_back(output()->layout().foundRow);
        click(find, "CommandNext");
        found.push_back(output()->layout().foundRow);
        // Find Next goes on from there after the window was closed and opened again.
        click(find, "CommandCancel");
        QTRY_VERIFY(window_->findWindow() == nullptr);
        find = openFind(FindMode::Beginning, QStringLiteral("12"));
        QVERIFY(find);
        // The guard ends the loop if the message never comes; 200 clicks are more than the 113
        // rows there are.
        for (int guard = 0; guard < 200 && dialogs_->informed.isEmpty(); ++guard) {
            click(find, "CommandNext");
            // The last click brings the message instead of a row, so its foundRow must not be
            // collected.
            if (dialogs_->informed.isEmpty()) found.push_back(output()->layout().foundRow);
        }
        // Comparing the full lists catches skipped, repeated and misordered rows, also across the
        // reopening of the window.
        QCOMPARE(found, expected);
        // Text for the beginning of a row is filled up with x on the right to the eight bells of
        // the stage.
        QCOMPARE(dialogs_->informed, QStringList{QStringLiteral("Change 12xxxxxx Not Found")});
        QTRY_VERIFY(window_->findWindow() == nullptr);
        // The output was drawn again without a highlight.
        QCOMPARE(foundBoxes(output()->layout()), 0);
    }

    void notFoundMessages_data() {
        QTest::addColumn<FindMode>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // One past the last row, which is 112.
        QTest::newRow("number") << FindMode::ChangeNumber << "113"
                                << "Change Number 113 Not Found";
        // The course has 7 leads; lead 9 would start at row 128, beyond its end.
        QTest::newRow("lead") << FindMode::LeadNumber << "9"
                              << "Lead Number 9 Not Found";
        // For an ending the x's stand in front: three of them and five bells make eight.
        QTest::newRow("ending") << FindMode::Ending << "87654"
                                << "Change xxx87654 Not Found";
        QTest::newRow("information") << FindMode::Information << "bob"
                                     << "bob Not Found"; // a plain course has no calls
    }
    void notFoundMessages() {
        QFETCH(FindMode, mode);
        QFETCH(QString, text);
        QFETCH(QString, message);
        FindWindow* find = openFind(mode, text);
        QVERIFY(find);
        click(find, "CommandFind");
        QCOMPARE(dialogs_->informed, QStringList{message});
        QTRY_VERIFY(window_->findWindow() == nullptr);
    }

    void enterFindsAndEscapeCancels() {
        FindWindow* find = openFind(FindMode::ChangeNumber, QStringLiteral("20"));
        QVERIFY(find);
        // The keys go to the text box, not to a button, so this shows that Return finds and Escape
        // cancels while the user is typing.
        QTest::keyClick(find->textBox(), Qt::Key_Return);
        QCOMPARE(output()->layout().foundRow, 20);
        QTest::keyClick(find->textBox(), Qt::Key_Escape);
        QTRY_VERIFY(window_->findWindow() == nullptr);
    }
};

QTEST_MAIN(FindWindowTest)
#include "FindWindowTest.moc"
