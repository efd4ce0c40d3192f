// Services the core asks of the platform. The desktop program implements them with Qt;
// the command-line program and the tests use the plain versions here or fakes of their own.
#pragma once

#include <string>
#include <string_view>

namespace tollmarch {

/// Lets waiting window events be dispatched during long work (table preparation, a long
/// ring, a search), so that the windows stay alive.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pumpEvents() = 0;
};

class NullEventPump final : public EventPump {
public:
    void pumpEvents() override {}
};

/// Time of day in seconds since midnight, with fractions; used to time rings and searches.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double secondsSinceMidnight() const = 0;
    /// Today's date in the system's short format, for file headers.
    virtual std::string shortDate() const = 0;
};

/// The system clock.
class SystemClock final : public Clock {
public:
    double secondsSinceMidnight() const override;
    std::string shortDate() const override;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual void setText(std::string_view text) = 0;
    virtual std::string text() const = 0;
};

/// What the splash window shows while the tables are prepared and loaded.
class StartupProgress {
public:
    virtual ~StartupProgress() = default;
    virtual void setStatus(std::string_view text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    /// Something the user should know although start-up goes on (a damaged table file
    /// that was rebuilt, tables written to the user's data folder).
    virtual void notice(std::string_view text) = 0;
};

class NullStartupProgress : public StartupProgress {
public:
    void setStatus(std::string_view) override {}
    void setMaximum(int) override {}
    void setValue(int) override {}
    void notice(std::string_view) override {}
};

} // namespace tollmarch
