// The composition editor: the save question, opening and saving files in either character
// set and with any line ends, the dialogs it asks with, and what marks the text as changed.
#include "GuiTestSupport.h"

#include "shell/EditorWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace tollmarch;
using namespace tollmarch::testing;

// QTest keeps data columns in QVariants, so the enum must be a known metatype before addColumn and
// QFETCH use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tollmarch::UserDialogs::Answer)

class EditorTest : public QObject {
    Q_OBJECT

private:
    // Holds the answers a test queues up and records what the editor asked, reported and failed
    // at.
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<EditorWindow> editor_;
    std::unique_ptr<QTemporaryDir> dir_;

    // Gives a path inside the temporary folder; it does not create the file.
    QString file(const char* name) const { return dir_->filePath(QLatin1String(name)); }

private Q_SLOTS:
    // QTest runs this before each test function and again before each data row, so no queued
    // answer, recorded question or file carries over from one row to the next.
    void init() {
        dialogs_ = std::make_unique<ScriptedDialogs>();
        editor_ = std::make_unique<EditorWindow>(*dialogs_);
        dir_ = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        // The editor was built on *dialogs_ and goes on using it, so it must be destroyed before
        // the dialogs.
        editor_.reset();
        dialogs_.reset();
        dir_.reset();
    }

    // named says whether the text came from a file, nameChosen whether Save As is given a path,
    // result what promptSave returns, and written whether the file then holds the new text.
    void promptSave_data() {
        QTest::addColumn<bool>("named");
        QTest::addColumn<UserDialogs::Answer>("answer");
        QTest::addColumn<bool>("nameChosen");
        QTest::addColumn<UserDialogs::Answer>("result");
        QTest::addColumn<bool>("written");
        QTest::newRow("unnamed, No")
            << false << UserDialogs::Answer::No << false << UserDialogs::Answer::No << false;
        QTest::newRow("unnamed, Cancel") << false << UserDialogs::Answer::Cancel << false
                                         << UserDialogs::Answer::Cancel << false;
        QTest::newRow("unnamed, Yes, name chosen")
            << false << UserDialogs::Answer::Yes << true << UserDialogs::Answer::Yes << true;
        // Saving did not happen, so the asking command must not go on and lose the text.
        QTest::newRow("unnamed, Yes, Save As cancelled")
            << false << UserDialogs::Answer::Yes << false << UserDialogs::Answer::Cancel << false;
        // No name is chosen here because the path is already known, so Yes writes straight to it.
        QTest::newRow("named, Yes")
            << true << UserDialogs::Answer::Yes << false << UserDialogs::Answer::Yes << true;
    }
    void promptSave() {
        QFETCH(bool, named);
        QFETCH(UserDialogs::Answer, answer);
        QFETCH(bool, nameChosen);
        QFETCH(UserDialogs::Answer, result);
        QFETCH(bool, written);
        const QString path = file("comp.txt");
        // The old content differs from the new text, so a save that did nothing would show up
        // below.
        if (named) {
            writeBytes(path, "old");
            QVERIFY(editor_->openFile(path));
        }
        // The text now counts as unsaved, while a path set by openFile stays and is named in the
        // question.
        editor_->replaceText(QStringLiteral("major\nplain bob"), true, false);
        dialogs_->questionAnswers = {answer};
        // With no save answer queued, Save As comes back cancelled, and that turns a Yes into
        // Cancel.
        if (nameChosen) dialogs_->saveAnswers = {path};

        QCOMPARE(editor_->promptSave(), result);

        QCOMPARE(dialogs_->questions.size(), 1);
        // For an unnamed composition the path is empty, so the question reads "File", two spaces,
        // then "has not been saved".
        QCOMPARE(dialogs_->questions.first(),
                 QStringLiteral("File ") + (named ? path : QString()) +
                     QStringLiteral(" has not been saved\nDo you wish to Save it?"));
        QCOMPARE(readBytes(path) == QByteArray("major\r\nplain bob"), written);
        // Only a completed save clears the mark; after No the text still counts as changed.
        QCOMPARE(editor_->editorModified(), !written);
        if (written)
            QCOMPARE(dialogs_->informed, QStringList{path + " has been saved"});
        else
            QVERIFY(dialogs_->informed.isEmpty());
    }

    // Whatever line ends the file had, the editor holds a bare LF and saving writes CR LF.
    void openAndSaveRoundTrip_data() {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<QByteArray>("savedBytes");
        QTest::newRow("CR LF") << QByteArray("major\r\nplain bob\r\n")
                               << QStringLiteral("major\nplain bob\n")
                               << QByteArray("major\r\nplain bob\r\n");
        QTest::newRow("LF") << QByteArray("major\nplain bob") << QStringLiteral("major\nplain bob")
                            << QByteArray("major\r\nplain bob");
        // A lone CR counts as a line end too, so the final one becomes a trailing newline in the
        // editor.
        QTest::newRow("CR") << QByteArray("major\rplain bob\r")
                            << QStringLiteral("major\nplain bob\n")
                            << QByteArray("major\r\nplain bob\r\n");
        QTest::newRow("Windows-1252")
            << QByteArray("1\xbd \xa3") << QString::fromUtf8("1½ £") << QByteArray("1\xbd \xa3");
        // Saving writes Windows-1252 even when the file was UTF-8: the two bytes C2 BD are read as
        // one character and saved as the single byte BD.
        QTest::newRow("UTF-8") << QByteArray("1\xc2\xbd \xc2\xa3") << QString::fromUtf8("1½ £")
                               << QByteArray("1\xbd \xa3");
        QTest::newRow("empty") << QByteArray() << QString() << QByteArray();
    }
    void openAndSaveRoundTrip() {
        QFETCH(QByteArray, fileBytes);
        QFETCH(QString, editorText);
        QFETCH(QByteArray, savedBytes);
        const QString in = file("in.txt");
        const QString out = file("out.txt");
        writeBytes(in, fileBytes);
        dialogs_->openAnswers = {in};

        QVERIFY(editor_->open());
        QCOMPARE(editor_->textBox()->toPlainText(), editorText);
        QCOMPARE(editor_->windowTitle(), QStringLiteral("Composition Editor ") + in);
        QCOMPARE(editor_->compositionPath(), in);
        // Loading a file replaces the text but must not count as a user's change.
        QVERIFY(!editor_->editorModified());

        // Saving under a second name keeps the input apart from the output and shows that the
        // title moves to the new path.
        dialogs_->saveAnswers = {out};
        QVERIFY(editor_->saveCompositionAs());
        QCOMPARE(readBytes(out), savedBytes);
        QCOMPARE(editor_->windowTitle(), QStringLiteral("Composition Editor ") + out);
        QCOMPARE(dialogs_->informed, QStringList{out + " has been saved"});
    }

    // A composition file dropped on the text box is opened, after the unsaved-work question
    // as with Open; dropped text is still inserted as text.
    void aFileDroppedOnTheEditorIsOpened_data() {
        QTest::addColumn<UserDialogs::Answer>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("No: the dropped file replaces the work") << UserDialogs::Answer::No << true;
        QTest::newRow("Cancel: the work stays") << UserDialogs::Answer::Cancel << false;
    }
    void aFileDroppedOnTheEditorIsOpened() {
        QFETCH(UserDialogs::Answer, answer);
        QFETCH(bool, opened);
        const QString path = file("dropped.txt");
        writeBytes(path, "minor\r\nplain bob\r\n");
        editor_->show();
        // Typing makes unsaved work, without which the drop would have nothing to ask about.
        QTest::keyClicks(editor_->textBox(), QStringLiteral("major"));
        dialogs_->questionAnswers = {answer};

        // Sends the enter event before the drop, as a real drag does, and to the viewport, which
        // is where a scrolling text box receives drags. The events only point at the data, which
        // is fine because sendEvent returns after they are handled.
        const auto drop = [this](QMimeData& data) {
            QWidget* target = editor_->textBox()->viewport();
            const QPointF at(10, 10);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &dropped);
            return enter.isAccepted() && dropped.isAccepted();
        };
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(path)});
        // The drop is accepted in both rows; Cancel only keeps the file from being opened.
        QVERIFY(drop(files));
        QCOMPARE(dialogs_->questions.size(), 1);
        QCOMPARE(editor_->textBox()->toPlainText(),
                 opened ? QStringLiteral("minor\nplain bob\n") : QStringLiteral("major"));
        QCOMPARE(editor_->compositionPath(), opened ? path : QString());

        QMimeData text;
        text.setText(QStringLiteral("W H"));
        editor_->textBox()->moveCursor(QTextCursor::End);
        drop(text);
        QVERIFY(editor_->textBox()->toPlainText().contains(QStringLiteral("W H")));
        // Still one question, the one from the file: inserting text loses nothing, so it asks
        // nothing.
        QCOMPARE(dialogs_->questions.size(), 1);
    }

    void dialogsAndTheirFilters() {
        // No answer is queued, so the dialog is cancelled, but its title and filter are still
        // recorded.
        editor_->open();
        QCOMPARE(dialogs_->openQuestions.size(), 1);
        QCOMPARE(dialogs_->openQuestions[0].title, QStringLiteral("Open"));
        QCOMPARE(dialogs_->openQuestions[0].filter,
                 QStringLiteral("All Files (*);;Text Files (*.txt)"));

        QCOMPARE(editor_->saveDialog(), EditorWindow::DialogResult::Cancelled);
        QCOMPARE(dialogs_->saveQuestions[0].title, QStringLiteral("Save As"));
        QCOMPARE(dialogs_->saveQuestions[0].filter,
                 QStringLiteral("Text Files (*.txt);;All Files (*)"));

        // The generator's Save All asks with the same dialog and keeps the composition's name.
        dialogs_->saveAnswers = {file("all.txt")};
        QString allPath;
        // The chosen path comes back through allPath, and the editor's own path stays empty.
        QCOMPARE(editor_->compsaveDialog(allPath), EditorWindow::DialogResult::Chosen);
        QCOMPARE(dialogs_->saveQuestions[1].title, QStringLiteral("Save All Compositions"));
        QCOMPARE(allPath, file("all.txt"));
        QVERIFY(editor_->compositionPath().isEmpty());
        QVERIFY(dialogs_->informed.isEmpty());
    }

    void cancelledDialogsChangeNothing() {
        editor_->replaceText(QStringLiteral("minor"), false, true);
        QVERIFY(!editor_->open());
        QVERIFY(!editor_->saveComposition()); // unnamed: Save As, cancelled
        QCOMPARE(editor_->textBox()->toPlainText(), QStringLiteral("minor"));
        QCOMPARE(editor_->windowTitle(), QStringLiteral("Composition Editor"));
        QVERIFY(dialogs_->informed.isEmpty());
    }

    void unreadableFileIsReportedWithItsPath() {
        editor_->replaceText(QStringLiteral("minor"), false, true);
        // The lower-case file name cannot satisfy the check for "No such file" below, as contains
        // minds case; those words must come from the error itself.
        const QString missing = file("no such file.txt");
        QVERIFY(!editor_->openFile(missing));
        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(dialogs_->failures[0].contains(missing));
        QVERIFY(dialogs_->failures[0].contains(QStringLiteral("No such file")));
        // A failed open leaves the earlier text in place and takes on no path.
        QCOMPARE(editor_->textBox()->toPlainText(), QStringLiteral("minor"));
        QVERIFY(editor_->compositionPath().isEmpty());
    }

    void failedSaveKeepsTheWorkUnsaved() {
        const QString good = file("good.txt");
        writeBytes(good, "minor");
        QVERIFY(editor_->openFile(good));
        // One typed letter makes the text differ from the file on disk.
        QTest::keyClick(editor_->textBox(), Qt::Key_X);
        // The folder does not exist, so the file cannot be created.
        const QString unwritable = file("missing folder/comp.txt");
        dialogs_->saveAnswers = {unwritable};

        QVERIFY(!editor_->saveCompositionAs());

        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(dialogs_->failures[0].contains(unwritable));
        QVERIFY(dialogs_->informed.isEmpty());
        QVERIFY(editor_->editorModified());
        // The new path is taken on only once the write succeeds; otherwise the next plain save
        // would go to a place that cannot be written.
        QCOMPARE(editor_->compositionPath(), good);
        QCOMPARE(editor_->windowTitle(), QStringLiteral("Composition Editor ") + good);
        // The typed letter must not reach the first file either.
        QCOMPARE(readBytes(good), QByteArray("minor"));
    }

    void saveUnderTheSameNameReplacesTheFile() {
        const QString path = file("comp.txt");
        writeBytes(path, "minor\r\nplain bob");
        QVERIFY(editor_->openFile(path));
        // Moves to the end so that the typed characters are added after the existing text.
        editor_->textBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor_->textBox(), QStringLiteral(" -"));
        QVERIFY(editor_->saveComposition());
        QCOMPARE(readBytes(path), QByteArray("minor\r\nplain bob -"));
        // The path is known from opening, so a plain save shows no Save As dialog.
        QVERIFY(dialogs_->saveQuestions.isEmpty());
        QVERIFY(!editor_->editorModified());
    }

    // Any change the user makes counts as unsaved work, so that no question about saving is
    // skipped while something would be lost.
    void userEditsMarkTheTextChanged_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("a letter") << "letter";
        QTest::newRow("Delete") << "delete";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Backspace") << "backspace";
        QTest::newRow("paste") << "paste";
    }
    void userEditsMarkTheTextChanged() {
        QFETCH(QString, edit);
        editor_->replaceText(QStringLiteral("minor"), false, true);
        QPlainTextEdit* box = editor_->textBox();
        // At the end of the text Backspace has a letter to remove.
        box->moveCursor(QTextCursor::End);
        if (edit == "letter") QTest::keyClick(box, Qt::Key_A);
        if (edit == "enter") QTest::keyClick(box, Qt::Key_Return);
        if (edit == "backspace") QTest::keyClick(box, Qt::Key_Backspace);
        if (edit == "delete") {
            // Delete removes what follows the cursor, so it needs the start; at the end it would
            // change nothing.
            box->moveCursor(QTextCursor::Start);
            QTest::keyClick(box, Qt::Key_Delete);
        }
        if (edit == "paste") {
            QApplication::clipboard()->setText(QStringLiteral(" plain bob"));
            // Pasting this way involves no key press, so noticing changes by watching the keyboard
            // alone would fail this row.
            box->paste();
        }
        QVERIFY(editor_->editorModified());
    }

    void compositionTextHasCrLfLineEnds() {
        // The text box holds LF line ends; compositionText turns each into CR LF, the last one
        // included.
        editor_->replaceText(QStringLiteral("major\ncambridge surprise\n"), false, true);
        QCOMPARE(editor_->compositionText(), std::string("major\r\ncambridge surprise\r\n"));
    }

    void closeRequestIsRefused() {
        editor_->show();
        // close returns false when the window refuses the request, and the window stays on screen
        // until allowClose has been called.
        QVERIFY(!editor_->close());
        QVERIFY(editor_->isVisible());
        editor_->allowClose();
        QVERIFY(editor_->close());
    }
};

// Supplies main with the QApplication that widgets and the clipboard need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(EditorTest)
#include "EditorTest.moc"
