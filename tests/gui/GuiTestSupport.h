// What the window tests share: the permutation tables, dialogs that answer for the user,
// a private settings store, and files a save must not be able to replace.
#pragma once

#include "core/PermutationTables.h"
#include "ringing/Errors.h"
#include "shell/MainWindow.h"
#include "shell/UserDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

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

/// The base of the window tests that drive the main window: the settings store of their own
/// for the whole program, and for each test function (`openWindow` in `init`,
/// `closeWindow` in `cleanup`) dialogs that answer from the test's queues, an error sink
/// that records, and the main window over them, shown so that its windows have a surface to
/// draw on.
class MainWindowFixture : public QObject {
protected:
    /// False when the window could not be shown.
    bool openWindow(PrintDialogs* printDialogs = nullptr) {
        dialogs_ = std::make_unique<ScriptedDialogs>();
        errors_ = std::make_unique<RecordingErrorSink>();
        window_ = std::make_unique<MainWindow>(
            sharedTables(), ShellServices{dialogs_.get(), errors_.get(), printDialogs});
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get());
    }
    /// Closes the window before the dialogs and the sink it uses.
    void closeWindow() {
        window_.reset();
        errors_.reset();
        dialogs_.reset();
    }

    PrivateSettings settings_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<RecordingErrorSink> errors_;
    std::unique_ptr<MainWindow> window_;
};

/// The bytes of a file, or none when it cannot be read.
inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

/// A file a save must not be able to replace, in a folder of its own, and the means to tell
/// that a failed save left every file there as it was (no half-written file, no scratch file
/// left behind). The kinds that rest on permission bits cannot stop a process running as
/// root, which may write anything; a test skips them then (see needsOrdinaryUser).
class BlockedTarget {
public:
    enum class Kind {
        Folder,         ///< the name chosen is taken by a folder, which holds a file
        UnderFile,      ///< the name chosen is inside an ordinary file, as if it were a folder
        ReadOnlyFolder, ///< the name chosen is an existing file in a folder that may not change
        ReadOnlyFile,   ///< the name chosen is an existing file that may not be written
    };

    explicit BlockedTarget(Kind kind) : kind_(kind) {
        const QString top = dir_.path();
        switch (kind) {
        case Kind::Folder:
            path_ = top + QStringLiteral("/target.txt");
            QDir(top).mkdir(QStringLiteral("target.txt"));
            write(path_ + QStringLiteral("/inside.txt"), "a file in the folder\r\n");
            break;
        case Kind::UnderFile:
            write(top + QStringLiteral("/existing.txt"), "an ordinary file\r\n");
            path_ = top + QStringLiteral("/existing.txt/target.txt");
            break;
        case Kind::ReadOnlyFolder:
            QDir(top).mkdir(QStringLiteral("locked"));
            path_ = top + QStringLiteral("/locked/target.txt");
            write(path_, "the earlier file\r\n");
            QFile::setPermissions(top + QStringLiteral("/locked"),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            break;
        case Kind::ReadOnlyFile:
            path_ = top + QStringLiteral("/target.txt");
            write(path_, "the earlier file\r\n");
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            break;
        }
        before_ = snapshot();
    }
    ~BlockedTarget() {
        // The folder is given back to its owner, so that it can be removed.
        if (kind_ == Kind::ReadOnlyFolder)
            QFile::setPermissions(dir_.path() + QStringLiteral("/locked"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    BlockedTarget(const BlockedTarget&) = delete;
    BlockedTarget& operator=(const BlockedTarget&) = delete;

    static bool needsOrdinaryUser(Kind kind) {
        return kind == Kind::ReadOnlyFolder || kind == Kind::ReadOnlyFile;
    }
    static bool runningAsRoot() { return ::geteuid() == 0; }
    /// The name to give the save dialog.
    QString path() const { return path_; }
    /// True while every file and folder is as it was made.
    bool unchanged() const { return snapshot() == before_; }

private:
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    // Every file and folder under the folder, with the bytes of each file.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> entries;
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            QByteArray content = QByteArrayLiteral("<folder>");
            if (!entry.isDir()) {
                QFile file(entry.filePath());
                content = file.open(QIODevice::ReadOnly) ? file.readAll()
                                                         : QByteArrayLiteral("<unreadable>");
            }
            entries.insert(entry.filePath(), content);
        }
        return entries;
    }

    QTemporaryDir dir_;
    Kind kind_;
    QString path_;
    QMap<QString, QByteArray> before_;
};

} // namespace tollmarch::testing

Q_DECLARE_METATYPE(tollmarch::testing::BlockedTarget::Kind)

namespace tollmarch::testing {

/// The rows of a data-driven test over the kinds of BlockedTarget, in a column "kind".
inline void addBlockedTargetRows() {
    using Kind = BlockedTarget::Kind;
    QTest::addColumn<Kind>("kind");
    QTest::newRow("the name is a folder") << Kind::Folder;
    QTest::newRow("the name is inside an ordinary file") << Kind::UnderFile;
    QTest::newRow("an existing file in a read-only folder") << Kind::ReadOnlyFolder;
    QTest::newRow("an existing read-only file") << Kind::ReadOnlyFile;
}

} // namespace tollmarch::testing

/// Skips a row of BlockedTarget that only an ordinary user can be stopped by.
#define SKIP_BLOCKED_TARGET_AS_ROOT(kind)                                                          \
    do {                                                                                           \
        if (tollmarch::testing::BlockedTarget::needsOrdinaryUser(kind) &&                          \
            tollmarch::testing::BlockedTarget::runningAsRoot())                                    \
            QSKIP("root may write any file: permission bits cannot stop this save");               \
    } while (false)
