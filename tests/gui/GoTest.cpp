// The Go command end to end in the main window: the status text, the analysis window in
// black or red, the output window, the error messages, and Save Output As.
#include "GuiTestSupport.h"

#include "ringing/Errors.h"
#include "shell/AnalysisWindow.h"
#include "shell/EditorWindow.h"
#include "shell/MainWindow.h"
#include "shell/OutputWindow.h"
#include "shell/QtPlatform.h"
#include "shell/Workspace.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

namespace {

// The final newline matters to saveOutputAs, whose expected bytes count it as one of the line ends
// between the editor's text and the first row.
const char* const kPlainBobMajor = "major\nplain bob\n";
// Plain Bob Minor asked to finish at a row its plain course never reaches: the course
// repeats, so every row after the first course is false, until the length limit stops it.
const char* const kFalseMinor = "minor\nplain bob\nmaxchanges=130 finishrow=213465";
// Cambridge with calls under column headings; the spacing puts the bobs under W and H.
const char* const kCambridgeWithCalls = "major\ncambridge surprise\nW B H\n-   -";

} // namespace

// Each test types a composition through go(), then reads the result off the window's own panels,
// or off errors_ and dialogs_, which record what the user would have been shown. QtTest calls init
// and cleanup around every data row as well as every plain test, so each row starts with a newly
// opened window and nothing rung by an earlier one.
class GoTest : public MainWindowFixture {
    Q_OBJECT

private:
    // Puts the text in the editor and runs Go as a direct call, so the callers can check the
    // panels on the very next line without waiting for events.
    void go(const char* text) {
        window_->editor()->replaceText(QString::fromUtf8(text), false, true);
        window_->goCommand();
    }

private Q_SLOTS:
    void initTestCase() { sharedTables(); }

    void init() {
        // Shown, so that the output window has a surface to draw on.
        QVERIFY(openWindow());
    }
    void cleanup() { closeWindow(); }

    // The status and analysisStart columns hold only the opening of the expected text. The status
    // goes on with a measured time that differs between runs, and the analysis has more lines than
    // are listed here.
    void goShowsTheTouch_data() {
        QTest::addColumn<QString>("composition");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("analysisStart");
        QTest::addColumn<bool>("falseTouch");
        QTest::addColumn<QString>("outputCaption");
        QTest::addColumn<int>("displayRows");
        // Plain Bob Major has 16 changes to a lead and its plain course is 7 leads, so 7 x 16 =
        // 112 changes with no calls.
        QTest::newRow("true plain course")
            << kPlainBobMajor << "True Touch 112 Changes. Checked in "
            << "Musical Analysis for 112 Plain Bob Major\nTouch True\n1 Part Composition\n"
               "0 Calls\n"
            << false << " 112 Plain Bob Major [True Touch]" << 36;
        // The plain course of Plain Bob Minor is 5 leads of 12, or 60 changes. The limit of 130
        // therefore cuts the ring 10 changes into its third time round, and the count reported is
        // the limit itself.
        QTest::newRow("false touch") << kFalseMinor << "False Touch 130 Changes. Checked in "
                                     << "Musical Analysis for 130 Plain Bob Minor\nTouch False\n"
                                     << true << " 130 Plain Bob Minor [False Touch]" << 36;
        // A lead of Cambridge Major is 32 changes, so 448 is 14 leads. The two bobs written make
        // one part of 7 leads, and ringing it twice gives the 2 parts and 4 calls expected.
        QTest::newRow("calls under headings")
            << kCambridgeWithCalls << "True Touch 448 Changes. Checked in "
            << "Musical Analysis for 448 Cambridge Surprise Major\nTouch True\n2 Part Composition\n"
               "4 Calls\n"
            << false << " 448 Cambridge Surprise Major [True Touch]" << 36;
    }
    void goShowsTheTouch() {
        QFETCH(QString, composition);
        QFETCH(QString, status);
        QFETCH(QString, analysisStart);
        QFETCH(bool, falseTouch);
        QFETCH(QString, outputCaption);
        QFETCH(int, displayRows);

        // The temporary QByteArray lives until the end of this full statement, so the pointer
        // stays valid for the whole of go().
        go(composition.toUtf8().constData());

        // The message argument can be evaluated even when the check passes, so the conditional
        // keeps front() from being called on an empty list.
        QVERIFY2(errors_->shown.empty(),
                 errors_->shown.empty() ? "" : errors_->shown.front().message.c_str());
        const QString panel = window_->statusPanel(2)->text();
        QVERIFY2(panel.startsWith(status) && panel.endsWith(QStringLiteral(" Secs")),
                 qPrintable(panel));

        AnalysisWindow* analysis = window_->analysis();
        const QString report = analysis->textBox()->toPlainText();
        QVERIFY2(report.startsWith(analysisStart), qPrintable(report));
        QCOMPARE(analysis->showsFalseTouch(), falseTouch);
        QCOMPARE(analysis->textBox()->palette().color(QPalette::Text),
                 falseTouch ? QColor(Qt::red) : QColor(Qt::black));

        OutputWindow* output = window_->output();
        QCOMPARE(output->windowTitle(), outputCaption);
        // The blue line starts at the start row, its rows as long as the stage.
        const BlueLineLayout& layout = output->layout();
        QVERIFY(!layout.empty);
        QCOMPARE(layout.firstRow, 0);
        QVERIFY(!layout.texts.empty());
        QCOMPARE(int(layout.texts.front().text.size()), window_->workspace().model().stage);

        // The same 36 and 60 are expected for touches of 112, 130 and 448 changes, so neither
        // value follows the length of the touch.
        QCOMPARE(window_->workspace().settings().DisplayRows, displayRows);
        QCOMPARE(window_->workspace().displayRowsMaximum(), 60);
    }

    void goErrorsLeaveTheLastTouch_data() {
        QTest::addColumn<QString>("composition");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty editor") << ""
                                      << "No Composition to Ring";
        QTest::newRow("unknown word") << "minor\nplain bob\nwibble"
                                      << "wibble has not been recognised";
    }
    void goErrorsLeaveTheLastTouch() {
        QFETCH(QString, composition);
        QFETCH(QString, message);
        // A good ring comes first so that there is a status, report and caption to lose. On a
        // fresh window the comparisons below would prove little.
        go(kPlainBobMajor);
        const QString status = window_->statusPanel(2)->text();
        const QString report = window_->analysis()->textBox()->toPlainText();
        const QString caption = window_->output()->windowTitle();

        go(composition.toUtf8().constData());

        // The list covers both calls of go(), so a size of one also shows that the first ring
        // reported nothing.
        QCOMPARE(errors_->shown.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(errors_->shown[0].message), message);
        QCOMPARE(QString::fromStdString(errors_->shown[0].title),
                 QStringLiteral("Composition Generation Error"));
        QCOMPARE(window_->statusPanel(2)->text(), status);
        QCOMPARE(window_->analysis()->textBox()->toPlainText(), report);
        QCOMPARE(window_->output()->windowTitle(), caption);
        // Go is refused while this flag is set, so a failed ring has to clear it or the next Go
        // would do nothing.
        QVERIFY(!window_->workspace().ringing());
        // The next Go starts clean.
        go(kFalseMinor);
        // Still one: the earlier error stays in the list and the new ring has added none.
        QCOMPARE(errors_->shown.size(), std::size_t(1));
        QVERIFY(window_->statusPanel(2)->text().startsWith(QStringLiteral("False Touch 130")));
    }

    // A long ring lets waiting events through (here a timer that asks for Go and Exit) but
    // neither may start inside it.
    void nothingStartsInsideALongRing() {
        // closed starts as true so that the check below passes only if close() really ran and was
        // refused.
        bool fired = false, ringingThen = false, closed = true;
        // A zero timer fires only when events are processed. It is queued before go(), which never
        // returns to the test's event loop, so it can run in time only if the ring itself lets
        // events through.
        QTimer::singleShot(0, this, [&] {
            fired = true;
            ringingThen = window_->workspace().ringing();
            window_->goCommand();
            closed = window_->close();
        });
        // 6000 rows in leads of ten: the engine lets events through at row 5000.
        go("doubles\nplain bob\nfinishrow=13245");
        QVERIFY(fired);
        QVERIFY(ringingThen);
        QVERIFY(!closed);
        QVERIFY(!window_->editor()->isHidden());
        QVERIFY(errors_->shown.empty());
        // The outer ring must still finish with its full count, which shows that the inner Go
        // neither restarted nor cut it short.
        QVERIFY(window_->statusPanel(2)->text().startsWith(QStringLiteral("False Touch 6000 ")));
    }

    void errorBoxHasTheKindsTitleAndTheStopIcon() {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // The message box blocks showError until it is closed, so the timer has to be queued
        // first. It fires inside the box's own event loop, copies what is displayed and then
        // accepts the box, which lets showError return.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no message box active nothing is copied, and the empty title then fails the
            // first comparison.
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->accept();
        });
        MessageBoxErrorSink sink(window_.get());
        ErrorReporter reporter(sink);
        // The message goes in with CR LF and is expected in the box with a plain LF, while the
        // title comes from the error kind.
        reporter.showError("Too many calls in the composition\r\nout of range", ErrorKind::Ringing);
        QCOMPARE(title, QStringLiteral("Ringing Error"));
        QCOMPARE(text, QStringLiteral("Too many calls in the composition\nout of range"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Showing an error also sets this flag on the reporter, besides opening the box.
        QVERIFY(reporter.abortParse);
    }

    // Both answers must end up in the same file, out.txt: the extension is added to the first and
    // not doubled on the second.
    void saveOutputAs_data() {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("without extension") << "out";
        QTest::newRow("with extension") << "out.txt";
    }
    void saveOutputAs() {
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        go(kPlainBobMajor);
        // The answer is queued before the command, which asks for the file name while it runs.
        dialogs_->saveAnswers = {dir.filePath(chosen)};

        window_->saveOutputAs();

        QCOMPARE(dialogs_->saveQuestions.size(), 1);
        QCOMPARE(dialogs_->saveQuestions[0].title, QStringLiteral("Save Output As"));
        QCOMPARE(dialogs_->saveQuestions[0].filter, QStringLiteral("Text Files (*.txt)"));
        QCOMPARE(dialogs_->saveQuestions[0].defaultSuffix, QStringLiteral("txt"));
        const QByteArray bytes = readBytes(dir.filePath(QStringLiteral("out.txt")));
        QVERIFY(bytes.startsWith(
            "Composition Output and Analysis Generated by Tollmarch Version 4.2.1 on "));
        // The editor's text, its own final line end, then a line end and an empty line.
        QVERIFY(bytes.contains("\r\n\r\nmajor\r\nplain bob\r\n\r\n\r\n12345678 \r\n21436587 \r\n"));
        // A line holding a single space separates the last row from the analysis.
        QVERIFY(bytes.contains("\r\n \r\nMusical Analysis for 112 Plain Bob Major\r\n"));
        QVERIFY(!bytes.contains("\n\n")); // every line ends with CR LF
        QVERIFY(dialogs_->failures.isEmpty());
    }

    // Tried twice: before any Go, and after a Go that failed with no good ring before it. In both
    // cases the command returns without even asking for a file name.
    void saveOutputAsNeedsARing() {
        window_->saveOutputAs();
        QVERIFY(dialogs_->saveQuestions.isEmpty());
        go("minor\nplain bob\nwibble");
        window_->saveOutputAs();
        QVERIFY(dialogs_->saveQuestions.isEmpty());
    }

    void saveOutputFailureIsReported() {
        QTemporaryDir dir;
        go(kPlainBobMajor);
        // The folder is never created inside the temporary directory, so the file cannot be opened
        // for writing. The name already ends in .txt, so the failure message can be searched for
        // exactly the path chosen.
        const QString chosen = dir.filePath(QStringLiteral("no folder/out.txt"));
        dialogs_->saveAnswers = {chosen};
        window_->saveOutputAs();
        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(dialogs_->failures[0].contains(chosen));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(GoTest)
#include "GoTest.moc"
