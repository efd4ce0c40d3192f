/*
 * Parses a composition, rings it and prepares the outcome for display. A run works on a new model
 * and a local touch record, which replace the session's pair only once parsing and ringing have
 * both passed, so a failed run leaves the previous touch in place. The analysis is then built from
 * the stored pair.
 */
#include "ringing/GoCommand.h"

#include "core/PermutationTables.h"
#include "language/Parser.h"
#include "ringing/Engine.h"

#include <cmath>
#include <cstdio>

namespace tollmarch {

// Trailing zeros go before the point does: 1.5 becomes "1.5000" and then "1.5", while 2 becomes
// "2.0000", "2." and "2".
std::string formatSeconds(double seconds) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", seconds);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string touchStatusText(bool touchTrue, int length, double seconds) {
    return std::string(touchTrue ? "True Touch" : "False Touch") + " " + std::to_string(length) +
           " Changes. Checked in " + formatSeconds(seconds) + " Secs";
}

RingSession::RingSession(const PermutationTables& tables, ErrorSink& sink, const Clock& clock,
                         EventPump& pump)
    : tables_(tables), clock_(clock), pump_(pump), errors_(sink),
      model_(std::make_unique<CompositionModel>()) {}

RingSession::Result RingSession::go(std::string_view text, Settings& settings) {
    Result result;
    auto next = std::make_unique<CompositionModel>();
    next->generating = false;
    Parser parser(*next, tables_, settings, errors_);
    parser.setClock(clock_); // the parse notes when it started
    parser.parseComposition(text);
    if (errors_.abortParse) {
        errors_.abortParse = false;
        // Only a parse failure fills in the stopping place; a ringing failure returns without it.
        result.stoppedAt = parser.stoppedAt();
        return result;
    }
    TouchRecord touch;
    Engine engine(*next, tables_, errors_, pump_);
    engine.ringTouch(touch);
    if (errors_.abortParse) {
        errors_.abortParse = false;
        return result;
    }
    model_ = std::move(next);
    touch_ = std::move(touch);
    result.rung = true;
    touch_.touchLength = touch_.rowCount;
    result.elapsedSeconds = std::fabs(clock_.secondsSinceMidnight() - model_->ringStartTime);
    result.statusText =
        touchStatusText(touch_.touchTrue, touch_.touchLength, result.elapsedSeconds);

    // The output shows at most 60 rows per column by default; a short touch shows whole.
    result.displayRowsMaximum = std::min(touch_.touchLength, 60);
    // A touch of 59 rows displays 59, but one of 60 or more reaches the cap and displays 36.
    settings.DisplayRows = result.displayRowsMaximum == 60 ? 36 : touch_.touchLength;
    // A touch too long for one column of the output starts with two.
    settings.ColumnCount = touch_.rowCount < 32768 ? 1 : 2;

    // Runs last because it reads the stored touch and model and is passed the settings just
    // changed.
    rebuildAnalysis(settings);
    return result;
}

void RingSession::rebuildAnalysis(const Settings& settings) {
    // With no rows the earlier analysis stays as it was.
    if (touch_.touchLength == 0) return;
    analysis_ = buildAnalysis(touch_, *model_, settings);
}

} // namespace tollmarch
