/*
 * Pairs each kind of error with its message box title, and shows errors through the sink.
 */
#include "ringing/Errors.h"

namespace tollmarch {

std::string_view errorTitle(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::Generation:
        return "Composition Generation Error";
    case ErrorKind::Ringing:
        return "Ringing Error";
    case ErrorKind::Checking:
        return "Checking Error";
    }
    return "Tollmarch4";
}

void ErrorReporter::showError(std::string_view message, ErrorKind kind) {
    sink_->showErrorMessage(errorTitle(kind), message, kind);
    // Set after the sink returns, so callers see it once the message is closed.
    abortParse = true;
}

} // namespace tollmarch
