// Clocks for the test suites: one that stands still at midnight on a fixed day, so that
// texts carrying the date or the time taken are the same at every run, and one that steps
// on by a fixed time at every reading.
#pragma once

#include "core/Platform.h"

#include <string>

namespace tollmarch {

class FixedClock final : public Clock {
public:
    double secondsSinceMidnight() const override { return 0; }
    std::string shortDate() const override { return "01/02/2024"; }
};

/// A clock whose every reading is 2.3125 seconds after the one before, so that a command
/// that reads the time before and after its work reports a known time taken.
class SteppingClock final : public Clock {
public:
    double secondsSinceMidnight() const override { return now += 2.3125; }
    std::string shortDate() const override { return "12/12/2026"; }
    mutable double now = 1000;
};

} // namespace tollmarch
