// A clock that stands still, for every test suite: midnight on a fixed day, so that texts
// carrying the date or the time taken are the same at every run.
#pragma once

#include "core/Platform.h"

#include <string>

namespace tollmarch {

class FixedClock final : public Clock {
public:
    double secondsSinceMidnight() const override { return 0; }
    std::string shortDate() const override { return "01/02/2024"; }
};

} // namespace tollmarch
