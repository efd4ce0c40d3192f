// The composition editor: the one window in which the user writes a composition, with its
// unsaved-work flag, its file and the composition file commands.
//
// A composition file is the editor's text as plain text. It is read whatever its line ends
// (CR LF, LF or CR) and in UTF-8 or Windows-1252, and written with CR LF line ends in
// Windows-1252, replacing the old file in one step so that a failed save never loses it.
#pragma once

#include "language/Parser.h"
#include "shell/ChildWindow.h"
#include "shell/UserDialogs.h"

#include <QPlainTextEdit>

#include <string>

namespace tollmarch {

/// The editor's text box. A composition file dropped on it (from a file manager) is handed
/// to the editor to open, rather than its name being typed into the text; text dropped on it
/// is inserted as usual.
class CompositionTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

Q_SIGNALS:
    void fileDropped(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class EditorWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Composition Editor";

    explicit EditorWindow(UserDialogs& dialogs, QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return text_; }

    /// The composition as the core reads it: UTF-8 with CR LF line ends.
    std::string compositionText() const;

    /// True when the text changed since it was last created, opened or saved: by typing,
    /// deleting, cutting, pasting or undoing alike.
    bool editorModified() const;
    void setEditorModified(bool modified);

    /// The file the text came from or was saved to; empty while the composition is unnamed.
    QString compositionPath() const { return path_; }

    /// Replaces the whole text, as New, the generator's copy and the help examples do. With
    /// `unnamed` the caption and the path return to those of a new composition.
    void replaceText(const QString& text, bool modified, bool unnamed);

    /// Empties the editor for a new composition (the caller has asked about unsaved work).
    void newComposition();

    /// Selects the word at `position` (a line of compositionText() and a column in bytes of
    /// its UTF-8) and scrolls it into view, so that the user sees the word a parse stopped
    /// at. False, with the cursor left alone, when the text holds no such word.
    bool markWord(const WordPosition& position);

    /// Asks whether to save unsaved work. Yes saves at once; when that save does not happen
    /// (its dialog was cancelled, or the file could not be written) the answer becomes
    /// Cancel, so the asking command stops rather than lose the work.
    UserDialogs::Answer promptSave();

    /// Open: asks about unsaved work, then reads a chosen file. False when nothing changed.
    bool open();
    /// Reads `path` into the editor; a file that cannot be read is reported and nothing
    /// changes.
    bool openFile(const QString& path);
    /// A file dropped on the editor: asks about unsaved work as Open does, then reads it.
    bool openDroppedFile(const QString& path);

    /// Saves under the current name, or asks for one when the composition is unnamed.
    bool saveComposition();
    bool saveCompositionAs();

    enum class DialogResult { Chosen = 1, Cancelled = 2 };
    /// The "Save As" dialog; a chosen name becomes the composition's path.
    DialogResult saveDialog();
    /// The same dialog titled "Save All Compositions" for the generator's Save All: the name
    /// goes to `path` and the composition's own path is not touched.
    DialogResult compsaveDialog(QString& path);

private:
    bool writeTo(const QString& path);
    void updateCaption();

    UserDialogs& dialogs_;
    CompositionTextBox* text_;
    QString path_;
};

} // namespace tollmarch
