// What the core tests share: the permutation tables built in memory, once per test program
// and shared read-only, and a clock that stands still.
#pragma once

#include "core/PermutationTables.h"
#include "core/Platform.h"

#include <string>

namespace tollmarch {

inline const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

/// Midnight on a fixed day, so that texts carrying the date or the time taken are the same
/// at every run.
class FixedClock final : public Clock {
public:
    double secondsSinceMidnight() const override { return 0; }
    std::string shortDate() const override { return "01/02/2024"; }
};

} // namespace tollmarch
