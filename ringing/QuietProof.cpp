#include "ringing/QuietProof.h"

#include "ringing/Engine.h"
#include "ringing/Errors.h"
#include "ringing/GoCommand.h"

#include <cmath>
#include <memory>

namespace tollmarch {

namespace {

// A message of several lines (a limit with its description) read on one line.
std::string oneLine(std::string message) {
    std::string out;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
        out += (message[i] == '\r' || message[i] == '\n') ? ' ' : message[i];
    }
    return out;
}

} // namespace

QuietProof proveQuietly(std::string_view text, const PermutationTables& tables,
                        const Settings& settings, const Clock& clock) {
    QuietProof proof;
    RecordingErrorSink messages;
    ErrorReporter errors(messages);
    NullEventPump noPump;
    const auto firstMessage = [&messages] {
        return messages.shown.empty() ? std::string() : oneLine(messages.shown.front().message);
    };

    // A model of its own, so that the proof leaves the last Go's composition alone. It is
    // large (the method table), so it lives on the heap.
    auto model = std::make_unique<CompositionModel>();
    model->generating = false;
    Parser parser(*model, tables, settings, errors);
    parser.setClock(clock);
    parser.parseComposition(normaliseLineEnds(text));
    if (errors.abortParse) {
        proof.statusText = firstMessage();
        proof.stoppedAt = parser.stoppedAt();
        return proof;
    }
    TouchRecord touch;
    Engine(*model, tables, errors, noPump).ringTouch(touch);
    if (errors.abortParse) {
        proof.statusText = firstMessage();
        return proof;
    }
    proof.rung = true;
    proof.touchTrue = touch.touchTrue;
    proof.touchLength = touch.rowCount;
    proof.elapsedSeconds = std::fabs(clock.secondsSinceMidnight() - model->ringStartTime);
    proof.statusText = touchStatusText(touch.touchTrue, touch.rowCount, proof.elapsedSeconds);
    return proof;
}

} // namespace tollmarch
