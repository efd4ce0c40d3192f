// Prove as you type, how a touch is false and sharing its rows, in the main window: the
// background proof's status for true, false and faulty text (never a message box, the
// cursor and the focus left alone), its option, the word a Go stopped at, the twins framed
// in the output window, and Export Rows As, which leaves a file it cannot replace alone.
#include "GuiTestSupport.h"

#include "output/RowsText.h"
#include "ringing/Errors.h"
#include "shell/AnalysisWindow.h"
#include "shell/EditorWindow.h"
#include "shell/MainWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/OutputWindow.h"
#include "shell/ProveAsYouType.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

namespace {

const char* const kCambridgeMajor = "major\ncambridge\n";
// Plain Bob Minor asked to finish at a row its plain course never reaches: rows 61 to 120
// repeat the course and rows 121 to 130 its first ten rows.
const char* const kFalseMinor = "minor\nplain bob\nmaxchanges=130 finishrow=213465";

bool messageBoxShowing() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return true;
    return false;
}

} // namespace

class ProveAsYouTypeTest : public MainWindowFixture {
    Q_OBJECT

private:
    QPlainTextEdit* textBox() const { return window_->editor()->textBox(); }
    QString status() const { return window_->statusPanel(2)->text(); }
    ProveAsYouType* prover() const { return window_->prover(); }

    void setText(const char* text) {
        window_->editor()->replaceText(QString::fromUtf8(text), false, true);
    }
    void go(const char* text) {
        setText(text);
        window_->goCommand();
    }
    // Waits for the pause after the last change to end and its proof to be shown.
    bool proofShown() {
        return QTest::qWaitFor([this] { return !prover()->waiting(); }, 5000);
    }

private Q_SLOTS:
    void initTestCase() { sharedTables(); }
    void init() {
        QVERIFY(openWindow());
        QVERIFY(proofShown()); // the empty editor of New
    }
    void cleanup() { closeWindow(); }

    void theOptionIsOnAndOnTheRingingTab() {
        QVERIFY(window_->workspace().settings().ProveAsYouType);
        auto* box =
            window_->options()->findChild<QCheckBox*>(QStringLiteral("CheckProveAsYouType"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Prove As You Type"));
        QVERIFY(box->isChecked());
        // On the Ringing tab.
        QTabWidget* tabs = window_->options()->tabs();
        const int ringing = 4;
        QCOMPARE(tabs->tabText(ringing), QStringLiteral("&Ringing"));
        QVERIFY(tabs->widget(ringing)->isAncestorOf(box));
    }

    void statusFollowsTheText_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("status");
        QTest::newRow("true") << "major\n"
                              << "cambridge"
                              << "True Touch 224 Changes. Checked in ";
        QTest::newRow("false") << "minor\nplain bob\nmaxchanges=130 "
                               << "finishrow=213465"
                               << "False Touch 130 Changes. Checked in ";
        QTest::newRow("unknown word") << "minor\nplain bob\n"
                                      << "- wibble"
                                      << "wibble has not been recognised";
        QTest::newRow("definition error") << "major\ncambridge\n"
                                          << "finishrow=1234567"
                                          << "Finishing Row Definition is Incomplete";
        QTest::newRow("refused ring") << "minor\n"
                                      << "  "
                                      << "No Method Defined";
    }
    void statusFollowsTheText() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, status);
        setText(before.toUtf8().constData());
        QVERIFY(proofShown());
        window_->mdiArea()->setActiveSubWindow(window_->editor());
        textBox()->setFocus();
        QTextCursor end = textBox()->textCursor();
        end.movePosition(QTextCursor::End);
        textBox()->setTextCursor(end);

        QSignalSpy shown(prover(), &ProveAsYouType::statusChanged);
        QTest::keyClicks(textBox(), typed);
        // Nothing is proved while the keys come; the proof follows the last one.
        QVERIFY(prover()->waiting());
        QCOMPARE(shown.count(), 0);
        const int cursorAfterTyping = textBox()->textCursor().position();
        QWidget* focusAfterTyping = QApplication::focusWidget();

        QVERIFY(proofShown());
        QCOMPARE(shown.count(), 1);
        QVERIFY2(this->status().startsWith(status), qPrintable(this->status()));
        if (status.endsWith(QLatin1String("in "))) QVERIFY(this->status().endsWith(" Secs"));
        // No message box, and the editor as the user left it.
        QVERIFY(errors_->shown.empty());
        QVERIFY(!messageBoxShowing());
        QCOMPARE(textBox()->textCursor().position(), cursorAfterTyping);
        QVERIFY(!textBox()->textCursor().hasSelection());
        QCOMPARE(QApplication::focusWidget(), focusAfterTyping);
    }

    // The background proof leaves the last Go's touch and its windows alone.
    void theGoTouchStays() {
        go(kCambridgeMajor);
        QVERIFY(errors_->shown.empty());
        QVERIFY(!prover()->waiting()); // Go proved the text: nothing waits
        const QString goStatus = status();
        const QString report = window_->analysis()->textBox()->toPlainText();
        const QString caption = window_->output()->windowTitle();

        setText(kFalseMinor);
        QVERIFY(proofShown());
        QVERIFY(status().startsWith(QStringLiteral("False Touch 130 ")));
        QCOMPARE(window_->workspace().touchLength(), 224);
        QCOMPARE(window_->analysis()->textBox()->toPlainText(), report);
        QCOMPARE(window_->output()->windowTitle(), caption);
        QVERIFY(goStatus.startsWith(QStringLiteral("True Touch 224 ")));
    }

    void anEmptyEditorClearsTheStatus() {
        setText(kCambridgeMajor);
        QVERIFY(proofShown());
        QVERIFY(!status().isEmpty());
        setText("");
        QVERIFY(proofShown());
        QCOMPARE(status(), QString());
        QVERIFY(errors_->shown.empty());
    }

    void switchedOffNothingIsProved() {
        auto* box =
            window_->options()->findChild<QCheckBox*>(QStringLiteral("CheckProveAsYouType"));
        setText(kCambridgeMajor);
        QVERIFY(prover()->waiting());
        box->click(); // off
        QVERIFY(!window_->workspace().settings().ProveAsYouType);
        QVERIFY(!prover()->waiting());
        setText(kFalseMinor);
        QVERIFY(!prover()->waiting());
        prover()->proveNow();
        QCOMPARE(status(), QString());
        // On again: the text as it stands is proved after the pause.
        box->click();
        QVERIFY(prover()->waiting());
        QVERIFY(proofShown());
        QVERIFY(status().startsWith(QStringLiteral("False Touch 130 ")));
    }

    void goMarksTheWordThatStoppedIt_data() {
        QTest::addColumn<QString>("composition");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("line");
        QTest::newRow("unknown word") << "minor\nplain bob\n- wibble -"
                                      << "wibble" << 2;
        QTest::newRow("definition error") << "major\nfinishrow=12345x78\ncambridge"
                                          << "finishrow=12345x78" << 1;
        QTest::newRow("before the stage") << "test=x.38.x.14\nmajor"
                                          << "test=x.38.x.14" << 0;
        // Characters beyond ASCII take more than one byte in the core's text.
        QTest::newRow("wide characters") << "minor\nplain bob\n- na\xC3\xAFve"
                                         << "na\xC3\xAFve" << 2;
    }
    void goMarksTheWordThatStoppedIt() {
        QFETCH(QString, composition);
        QFETCH(QString, word);
        QFETCH(int, line);
        go(composition.toUtf8().constData());
        QCOMPARE(errors_->shown.size(), std::size_t(1)); // the Go's message box
        const QTextCursor cursor = textBox()->textCursor();
        QCOMPARE(cursor.selectedText(), word);
        QCOMPARE(cursor.block().blockNumber(), line);
        QVERIFY(textBox()->hasFocus() || QApplication::focusWidget() == textBox());
    }

    void theMarkedWordIsScrolledIntoView() {
        QByteArray text = "minor\nplain bob\n";
        for (int k = 0; k < 300; ++k) text += ";remark\n";
        text += "- wibble";
        go(text.constData());
        QCOMPARE(textBox()->textCursor().selectedText(), QStringLiteral("wibble"));
        QVERIFY(textBox()->verticalScrollBar()->value() > 0);
        QVERIFY(textBox()->viewport()->rect().contains(textBox()->cursorRect()));
    }

    void aRefusedRingMarksNothing() {
        setText("minor\n");
        QTextCursor at = textBox()->textCursor();
        at.setPosition(2);
        textBox()->setTextCursor(at);
        window_->goCommand();
        QCOMPARE(errors_->shown.size(), std::size_t(1));
        QCOMPARE(textBox()->textCursor().position(), 2);
        QVERIFY(!textBox()->textCursor().hasSelection());
    }

    void clickingAFalseRowFramesItsTwins() {
        go(kFalseMinor);
        OutputWindow* output = window_->output();
        output->showMaximized();
        QTRY_VERIFY(output->canvas()->height() > 200);
        const auto pointOf = [output](int row) {
            const double k = output->canvas()->dotsPerTwip();
            for (const BlueLineText& t : output->layout().texts)
                if (t.kind == BlueLineText::Kind::Bells && t.row == row)
                    return QPoint(int((t.x + t.pitch * 2.5) * k),
                                  int((t.y + output->layout().dy / 2) * k));
            return QPoint(-1, -1);
        };
        const QPoint row5 = pointOf(5);
        QVERIFY(row5.x() >= 0);
        const QImage before = output->canvas()->grab().toImage();
        QTest::mouseClick(output->canvas(), Qt::LeftButton, {}, row5);
        QCOMPARE(output->twinRows(), (std::vector<int>{5, 65, 125}));
        QCOMPARE(output->canvas()->toolTip(), QStringLiteral("Row 645231 rung at 5, 65, 125"));
        // The frames are painted: the picture has their dark red where it had none.
        const auto darkRed = [](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) == QColor(160, 0, 0)) ++n;
            return n;
        };
        QCOMPARE(darkRed(before), 0);
        QVERIFY(darkRed(output->canvas()->grab().toImage()) > 20);
        // The frames stay through scrolling.
        output->horizontalBar()->setValue(1);
        QCOMPARE(output->twinRows(), (std::vector<int>{5, 65, 125}));
        // Outside any row they go; a new touch takes them away as well.
        QTest::mouseClick(output->canvas(), Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(output->twinRows().empty());
        QCOMPARE(output->canvas()->toolTip(), QString());
        output->showTwinsOf(70);
        QCOMPARE(output->twinRows(), (std::vector<int>{10, 70, 130}));
        go(kFalseMinor);
        QVERIFY(output->twinRows().empty());
    }

    void aTrueRowHasNoTwins() {
        // Rows 1 to 10 come again at 61 to 70; rows 11 to 60 are true.
        go("minor\nplain bob\nmaxchanges=70 finishrow=213465");
        window_->output()->showTwinsOf(30);
        QVERIFY(window_->output()->twinRows().empty());
        window_->output()->showTwinsOf(3);
        QCOMPARE(window_->output()->twinRows(), (std::vector<int>{3, 63}));
    }

    void exportRowsWritesEveryRowFromTheStart() {
        auto* item = window_->findChild<QAction*>(QStringLiteral("mnuFileExportRows"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Export &Rows As..."));
        // Nothing rung: nothing asked.
        window_->exportRows();
        QVERIFY(dialogs_->saveQuestions.isEmpty());

        go("minor\nplain bob\n");
        QTemporaryDir dir;
        dialogs_->saveAnswers = {dir.filePath(QStringLiteral("course.txt"))};
        item->trigger();
        QCOMPARE(dialogs_->saveQuestions.size(), 1);
        QCOMPARE(dialogs_->saveQuestions[0].title, QStringLiteral("Export Rows As"));
        QCOMPARE(dialogs_->saveQuestions[0].defaultSuffix, QStringLiteral("txt"));
        const QByteArray saved = readBytes(dir.filePath(QStringLiteral("course.txt")));
        QCOMPARE(saved.size(), 61 * 8);
        QVERIFY(saved.startsWith("123456\r\n214365\r\n"));
        QVERIFY(saved.endsWith("124365\r\n123456\r\n"));
        QCOMPARE(saved.toStdString(), rowsText(window_->workspace().touch(), "\r\n"));
        QVERIFY(dialogs_->failures.isEmpty());

        // A file that cannot be written is reported.
        dialogs_->saveAnswers = {dir.filePath(QStringLiteral("no/such/folder/rows.txt"))};
        window_->exportRows();
        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(dialogs_->failures[0].contains(QStringLiteral("no/such/folder")));
    }

    void exportRowsLeavesAFileItCannotReplaceAsItWas_data() { addBlockedTargetRows(); }
    void exportRowsLeavesAFileItCannotReplaceAsItWas() {
        QFETCH(BlockedTarget::Kind, kind);
        SKIP_BLOCKED_TARGET_AS_ROOT(kind);
        const BlockedTarget target(kind);
        go("minor\nplain bob\n");
        dialogs_->saveAnswers = {target.path()};
        window_->exportRows();
        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(
            dialogs_->failures[0].startsWith(QStringLiteral("The rows could not be exported.\n")));
        QVERIFY(target.unchanged());
    }

    // The proof reads the workspace and the editor, which the main window's ending takes
    // away: it must be gone before them, so that no pause still waiting can end into them.
    void theProofGoesBeforeWhatItReads() {
        setText("minor\nplain bob\n");
        QVERIFY(prover()->waiting());
        QPointer<ProveAsYouType> proof = prover();
        bool goneBeforeWorkspace = false, goneBeforeEditor = false;
        connect(&window_->workspace(), &QObject::destroyed, this,
                [&] { goneBeforeWorkspace = proof.isNull(); });
        connect(window_->editor(), &QObject::destroyed, this,
                [&] { goneBeforeEditor = proof.isNull(); });
        window_.reset();
        QVERIFY(proof.isNull());
        QVERIFY(goneBeforeWorkspace);
        QVERIFY(goneBeforeEditor);
        // A pause that would have ended by now ends into nothing.
        QTest::qWait(2 * ProveAsYouType::kPauseMs);
    }
};

QTEST_MAIN(ProveAsYouTypeTest)
#include "ProveAsYouTypeTest.moc"
