// The platform services of the core, done with Qt: dispatching window events during long
// work, the clock, the clipboard and the error routine's message box.
#pragma once

#include "core/Platform.h"
#include "ringing/Errors.h"

#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <filesystem>

namespace tollmarch {

/// Dispatches waiting window events. A ring asks with user input held back: the windows
/// repaint, but no click or key can start a second command while the first is running.
class QtEventPump final : public EventPump {
public:
    explicit QtEventPump(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
        : flags_(flags) {}
    void pumpEvents() override;

private:
    QEventLoop::ProcessEventsFlags flags_;
};

/// A file name the user chose, as the core's file functions take it (in the file system's
/// own encoding).
std::filesystem::path toFsPath(const QString& path);

/// The hourglass for the length of a command.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

/// The time of day from the system clock, to the millisecond.
class QtClock final : public Clock {
public:
    double secondsSinceMidnight() const override;
    /// Today in the user's locale's short date format.
    std::string shortDate() const override;
};

class QtClipboard final : public Clipboard {
public:
    void clear() override;
    void setText(std::string_view text) override;
    std::string text() const override;
};

/// The error routine's box: modal, titled by the kind of error, with the stop icon and a
/// single OK button. The pointer is an arrow while it shows, even in the middle of a ring.
class MessageBoxErrorSink final : public ErrorSink {
public:
    explicit MessageBoxErrorSink(QWidget* parent) : parent_(parent) {}
    void showErrorMessage(std::string_view title, std::string_view message,
                          ErrorKind kind) override;

private:
    QPointer<QWidget> parent_;
};

/// Text from the core (UTF-8) for a widget, and back.
QString fromCore(std::string_view text);
std::string toCore(const QString& text);

} // namespace tollmarch
