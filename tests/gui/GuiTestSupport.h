// What the window tests share: the permutation tables, dialogs that answer for the user,
// and a private settings store.
#pragma once

#include "core/PermutationTables.h"
#include "shell/UserDialogs.h"

#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

namespace tollmarch::testing {

inline const PermutationTables& sharedTables() {
    static const PermutationTables tables = PermutationTables::computed();
    return tables;
}

/// Answers the program's questions from queues filled by the test and records every
/// question and message. An empty queue answers as a cancelled dialog would.
class ScriptedDialogs final : public UserDialogs {
public:
    struct FileQuestion {
        QString title;
        QString filter;
        QString defaultSuffix;
    };

    QStringList openAnswers;
    QStringList saveAnswers;
    QList<Answer> questionAnswers;

    QList<FileQuestion> openQuestions;
    QList<FileQuestion> saveQuestions;
    QStringList questions;
    QStringList informed;
    QStringList failures;

    QString openFileName(QWidget*, const QString& title, const QString& filter) override {
        openQuestions.append({title, filter, QString()});
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& title, const QString& filter,
                         const QString& defaultSuffix) override {
        saveQuestions.append({title, filter, defaultSuffix});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    Answer askYesNoCancel(QWidget*, const QString& text) override {
        questions.append(text);
        return questionAnswers.isEmpty() ? Answer::Cancel : questionAnswers.takeFirst();
    }
    void inform(QWidget*, const QString& text) override { informed.append(text); }
    void reportFailure(QWidget*, const QString& text) override { failures.append(text); }
    /// Errors under their titles (empty: the program's title).
    struct Error {
        QString title;
        QString text;
    };
    QList<Error> errors;
    void reportError(QWidget*, const QString& title, const QString& text) override {
        errors.append({title, text});
    }
};

/// Points the per-user settings store at a folder of the test's own, so that no test reads
/// or writes the user's settings.
class PrivateSettings {
public:
    PrivateSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace tollmarch::testing
