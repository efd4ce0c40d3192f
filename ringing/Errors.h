// The one error routine of the program. Every error of a composition, a ring or a generator
// run is shown through it; showing a message also sets the abort flag, which is how every
// caller learns that the work in hand has to stop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

enum class ErrorKind : short {
    Generation = 1, ///< "Composition Generation Error"
    Ringing = 2,    ///< "Ringing Error"
    Checking = 3,   ///< "Checking Error" (no message uses it today)
};

/// The title of the message box for a kind of error.
std::string_view errorTitle(ErrorKind kind);

/// Shows a modal message with the stop icon and a single OK button. The desktop program
/// implements it with a message box; the command line prints to standard error.
class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    virtual void showErrorMessage(std::string_view title, std::string_view message,
                                  ErrorKind kind) = 0;
};

/// Remembers every message shown (the command line and the tests use it).
class RecordingErrorSink final : public ErrorSink {
public:
    struct Shown {
        std::string title;
        std::string message;
        ErrorKind kind;
    };
    void showErrorMessage(std::string_view title, std::string_view message,
                          ErrorKind kind) override {
        shown.push_back({std::string(title), std::string(message), kind});
    }
    std::vector<Shown> shown;
};

/// Owns the abort flag: `showError` shows the message and, once it is closed, sets
/// `abortParse`. The parser's reset and the Go command clear the flag.
class ErrorReporter {
public:
    explicit ErrorReporter(ErrorSink& sink) : sink_(&sink) {}

    void showError(std::string_view message, ErrorKind kind);

    bool abortParse = false;

private:
    ErrorSink* sink_;
};

} // namespace tollmarch
