// The questions and messages the windows put to the user: file dialogs and message boxes.
// The windows ask through this interface so that the tests can answer for the user.
#pragma once

#include <QString>

class QWidget;

namespace tollmarch {

/// The program's title, which message boxes without a title of their own carry.
inline constexpr const char* kProgramTitle = "Tollmarch4";

class UserDialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserDialogs() = default;

    /// An open-file dialog; empty when it was cancelled. `filter` in Qt's form
    /// ("Text Files (*.txt);;All Files (*)").
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    /// A save-file dialog that asks before replacing an existing file; `defaultSuffix` (no
    /// dot) is added to a name typed without one. Empty when it was cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    /// A question with Yes, No and Cancel buttons and the question icon.
    virtual Answer askYesNoCancel(QWidget* parent, const QString& text) = 0;
    /// A question with Yes and No buttons and the question icon; never Cancel. Unless a
    /// class answers it itself, it is put as the three-button question and Cancel counts as
    /// No.
    virtual Answer askYesNo(QWidget* parent, const QString& text) {
        return askYesNoCancel(parent, text) == Answer::Yes ? Answer::Yes : Answer::No;
    }
    /// A plain message with an OK button.
    virtual void inform(QWidget* parent, const QString& text) = 0;
    /// A message with the information icon and an OK button ("... Not Found").
    virtual void information(QWidget* parent, const QString& text) { inform(parent, text); }
    /// Something went wrong (a file could not be read or written): warning icon, OK button.
    virtual void reportFailure(QWidget* parent, const QString& text) = 0;
    /// An error: error icon, OK button, under `title` (the program's title when empty).
    /// Unless a class shows it itself, it goes as a failure.
    virtual void reportError(QWidget* parent, const QString& title, const QString& text) {
        (void)title;
        reportFailure(parent, text);
    }
};

/// The real dialogs.
class QtUserDialogs final : public UserDialogs {
public:
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& defaultSuffix) override;
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    Answer askYesNo(QWidget* parent, const QString& text) override;
    void inform(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    void reportFailure(QWidget* parent, const QString& text) override;
    void reportError(QWidget* parent, const QString& title, const QString& text) override;
};

} // namespace tollmarch
