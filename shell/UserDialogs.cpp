/*
 * Puts questions and messages to the user as Qt dialogs, blocking the caller until each is
 * answered, and turns the outcome into a file name or an Answer. Each method first creates a local
 * cursor guard, which lives until the method returns and so covers the whole time the dialog is
 * up.
 */
#include "shell/UserDialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace tollmarch {

namespace {

// A dialog asked in the middle of a command shows the arrow, whatever the command set.
class ArrowWhileAsking {
public:
    // Qt keeps override cursors on a stack: the arrow goes on top of the command's cursor, and the
    // destructor's pop brings that one back.
    ArrowWhileAsking() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowWhileAsking() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would pop twice for one push and take the command's own cursor off.
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;
};

} // namespace

QString QtUserDialogs::openFileName(QWidget* parent, const QString& title, const QString& filter) {
    ArrowWhileAsking arrow;
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString QtUserDialogs::saveFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& defaultSuffix) {
    ArrowWhileAsking arrow;
    // A dialog object is needed here because the static getSaveFileName takes no default suffix.
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that doesn't exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

UserDialogs::Answer QtUserDialogs::askYesNoCancel(QWidget* parent, const QString& text) {
    ArrowWhileAsking arrow;
    // Enter answers Yes; Escape or closing the box comes back as Cancel.
    const auto button = QMessageBox::question(
        parent, QString::fromLatin1(kProgramTitle), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

UserDialogs::Answer QtUserDialogs::askYesNo(QWidget* parent, const QString& text) {
    ArrowWhileAsking arrow;
    // No is the default here, so Enter alone never agrees, and Escape also gives No.
    const auto button = QMessageBox::question(parent, QString::fromLatin1(kProgramTitle), text,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtUserDialogs::inform(QWidget* parent, const QString& text) {
    ArrowWhileAsking arrow;
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void QtUserDialogs::information(QWidget* parent, const QString& text) {
    ArrowWhileAsking arrow;
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kProgramTitle), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

void QtUserDialogs::reportFailure(QWidget* parent, const QString& text) {
    ArrowWhileAsking arrow;
    QMessageBox::warning(parent, QString::fromLatin1(kProgramTitle), text);
}

void QtUserDialogs::reportError(QWidget* parent, const QString& title, const QString& text) {
    ArrowWhileAsking arrow;
    // An empty title falls back to the program's.
    QMessageBox::critical(parent, title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title,
                          text);
}

} // namespace tollmarch
