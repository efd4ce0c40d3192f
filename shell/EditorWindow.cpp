/*
 * Holds one composition as text and moves it between the text box, a file and the core. Reading
 * decodes the bytes, brings the line ends to one form and gives the text box bare line feeds;
 * writing goes back through compositionText() into Windows-1252. The document's modified flag
 * decides whether opening a file asks first, and path_ decides the caption and whether a save must
 * ask for a name. The save commands clear the flag only after writeTo() succeeds, so a failed
 * write leaves the work marked as unsaved.
 */
#include "shell/EditorWindow.h"

#include "core/Files.h"
#include "core/Text.h"
#include "language/Parser.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

namespace tollmarch {

namespace {

// "All Files" matches every name: on this system a name need not have an extension.
const char* const kOpenFilter = "All Files (*);;Text Files (*.txt)";
const char* const kSaveFilter = "Text Files (*.txt);;All Files (*)";

// The editor keeps lines apart with bare line feeds; the core wants CR LF.
QString forEditor(const std::string& coreText) {
    // Only CR LF pairs are changed; a lone CR would stay in the text, so openFile() normalises the
    // line ends before calling this.
    QString text = fromCore(coreText);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// The first local file among the addresses a drag carries; empty when there is none.
QString droppedFile(const QMimeData* data) {
    // When several files are dragged at once, the first local one is taken and the rest are passed
    // over. A drag with only web addresses gives the empty result and is treated as text.
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

} // namespace

void CompositionTextBox::dragEnterEvent(QDragEnterEvent* event) {
    // With no local file the base class handles the drag as ordinary text. Enter, move and drop
    // make the same test, so they agree on who handles a drag.
    if (droppedFile(event->mimeData()).isEmpty()) return QPlainTextEdit::dragEnterEvent(event);
    event->acceptProposedAction();
}

void CompositionTextBox::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedFile(event->mimeData()).isEmpty()) return QPlainTextEdit::dragMoveEvent(event);
    event->acceptProposedAction();
}

void CompositionTextBox::dropEvent(QDropEvent* event) {
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty()) return QPlainTextEdit::dropEvent(event);
    event->acceptProposedAction();
    // The connected slot runs before this returns, so the drop has already been accepted when
    // openDroppedFile() stops to ask about unsaved work.
    Q_EMIT fileDropped(file);
}

EditorWindow::EditorWindow(UserDialogs& dialogs, QWidget* parent)
    : ChildWindow(QStringLiteral("frmDocument"), QString::fromLatin1(kCaption),
                  Closing::OnlyByProgram, parent),
      dialogs_(dialogs), text_(new CompositionTextBox) {
    text_->setObjectName(QStringLiteral("rtfText"));
    // Calling under column headings is placed by character column, so every character takes
    // the same width.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wrapping is for display only and puts no line ends in the text, so neither markWord()'s line
    // count nor the saved file depends on the window's width.
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setTabChangesFocus(false);

    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    const int margin = Twips::forWidget(this).toPixels(100);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(text_);
    setWidget(frame);
    setFocusProxy(text_);
    connect(text_, &CompositionTextBox::fileDropped, this,
            [this](const QString& path) { openDroppedFile(path); });
}

std::string EditorWindow::compositionText() const {
    return normaliseLineEnds(toCore(text_->toPlainText()));
}

bool EditorWindow::editorModified() const {
    return text_->document()->isModified();
}

void EditorWindow::setEditorModified(bool modified) {
    text_->document()->setModified(modified);
}

void EditorWindow::replaceText(const QString& text, bool modified, bool unnamed) {
    // Setting the text resets the document's modified flag, so the caller's value must be applied
    // afterwards. In the other order, text put in with `modified` true would count as saved.
    text_->setPlainText(text);
    setEditorModified(modified);
    if (unnamed) {
        path_.clear();
        updateCaption();
    }
}

void EditorWindow::newComposition() {
    replaceText(QString(), false, true);
}

bool EditorWindow::markWord(const WordPosition& position) {
    if (!position.valid() || position.column < 1 || position.length < 1) return false;
    // The lines are counted as compositionText() counts them: a line feed, a carriage return
    // or the two together end a line. A character of the plain text is one position of the
    // document, so the offset found here is the cursor's.
    const QString plain = text_->toPlainText();
    qsizetype lineStart = 0;
    for (int line = 1; line < position.line; ++line) {
        qsizetype i = lineStart;
        while (i < plain.size() && plain[i] != QLatin1Char('\n') && plain[i] != QLatin1Char('\r'))
            ++i;
        if (i >= plain.size()) return false;
        // CR LF is stepped over as one line end; counted as two, it would put the later line
        // numbers out.
        if (plain[i] == QLatin1Char('\r') && i + 1 < plain.size() &&
            plain[i + 1] == QLatin1Char('\n'))
            ++i;
        lineStart = i + 1;
    }
    qsizetype lineEnd = lineStart;
    while (lineEnd < plain.size() && plain[lineEnd] != QLatin1Char('\n') &&
           plain[lineEnd] != QLatin1Char('\r'))
        ++lineEnd;
    // The column and length count bytes of UTF-8; the cursor counts characters.
    const QByteArray bytes = plain.mid(lineStart, lineEnd - lineStart).toUtf8();
    const qsizetype first = position.column - 1;
    if (first + position.length > bytes.size()) return false;
    const qsizetype from = lineStart + QString::fromUtf8(bytes.left(first)).size();
    const qsizetype length = QString::fromUtf8(bytes.mid(first, position.length)).size();
    QTextCursor cursor = text_->textCursor();
    cursor.setPosition(static_cast<int>(from));
    // Moving the position while keeping the anchor is what selects the word; the cursor ends up
    // just after it.
    cursor.setPosition(static_cast<int>(from + length), QTextCursor::KeepAnchor);
    text_->setTextCursor(cursor);
    text_->ensureCursorVisible();
    return true;
}

UserDialogs::Answer EditorWindow::promptSave() {
    const QString question = QStringLiteral("File ") + path_ +
                             QStringLiteral(" has not been saved\nDo you wish to Save it?");
    const UserDialogs::Answer answer = dialogs_.askYesNoCancel(this, question);
    // No is returned as it is, with the modified flag still set, and lets the asking command go on
    // to replace the text.
    if (answer == UserDialogs::Answer::Yes && !saveComposition())
        return UserDialogs::Answer::Cancel;
    return answer;
}

bool EditorWindow::open() {
    if (editorModified() && promptSave() == UserDialogs::Answer::Cancel) return false;
    const QString chosen =
        dialogs_.openFileName(this, QStringLiteral("Open"), QString::fromLatin1(kOpenFilter));
    if (chosen.isEmpty()) return false;
    return openFile(chosen);
}

bool EditorWindow::openDroppedFile(const QString& path) {
    if (editorModified() && promptSave() == UserDialogs::Answer::Cancel) return false;
    return openFile(path);
}

bool EditorWindow::openFile(const QString& path) {
    std::string error;
    const auto bytes = readWholeFile(toFsPath(path), error);
    if (!bytes) {
        dialogs_.reportFailure(this, QStringLiteral("The composition could not be opened.\n") +
                                         fromCore(error));
        return false;
    }
    // The path changes only after the read has succeeded, so a failure leaves the text, name and
    // flag as they were. Unsaved work is not asked about here: open() and openDroppedFile() do
    // that first, and another caller must do the same.
    path_ = path;
    replaceText(forEditor(normaliseLineEnds(decodeTextFile(*bytes))), false, false);
    updateCaption();
    return true;
}

bool EditorWindow::saveComposition() {
    if (path_.isEmpty()) return saveCompositionAs();
    // writeTo() has already told the user about a failure, so only the result is passed on.
    if (!writeTo(path_)) return false;
    setEditorModified(false);
    dialogs_.inform(this, path_ + QStringLiteral(" has been saved"));
    return true;
}

bool EditorWindow::saveCompositionAs() {
    // saveDialog() overwrites path_ as soon as a name is chosen, so the old name is kept here in
    // case the write fails.
    const QString previousPath = path_;
    if (saveDialog() == DialogResult::Cancelled) return false;
    // The file is written before the user is told it has been saved; a composition that
    // could not be written keeps its old name.
    if (!writeTo(path_)) {
        path_ = previousPath;
        return false;
    }
    updateCaption();
    setEditorModified(false);
    dialogs_.inform(this, path_ + QStringLiteral(" has been saved"));
    return true;
}

EditorWindow::DialogResult EditorWindow::saveDialog() {
    const QString chosen = dialogs_.saveFileName(this, QStringLiteral("Save As"),
                                                 QString::fromLatin1(kSaveFilter), QString());
    if (chosen.isEmpty()) return DialogResult::Cancelled;
    path_ = chosen;
    return DialogResult::Chosen;
}

EditorWindow::DialogResult EditorWindow::compsaveDialog(QString& path) {
    const QString chosen = dialogs_.saveFileName(this, QStringLiteral("Save All Compositions"),
                                                 QString::fromLatin1(kSaveFilter), QString());
    if (chosen.isEmpty()) return DialogResult::Cancelled;
    path = chosen;
    return DialogResult::Chosen;
}

bool EditorWindow::writeTo(const QString& path) {
    std::string error;
    // Neither path_ nor the modified flag is touched here; the callers settle both once they know
    // the result.
    if (writeFileAtomically(toFsPath(path), utf8ToWindows1252(compositionText()), error))
        return true;
    dialogs_.reportFailure(this, QStringLiteral("The composition could not be saved.\n") +
                                     fromCore(error));
    return false;
}

void EditorWindow::updateCaption() {
    setWindowTitle(path_.isEmpty() ? QString::fromLatin1(kCaption)
                                   : QString::fromLatin1(kCaption) + QLatin1Char(' ') + path_);
}

} // namespace tollmarch
