// What the core tests share: the permutation tables built in memory, once per test program
// and shared read-only, and a clock that stands still.
#pragma once

#include "core/PermutationTables.h"
#include "tests/FixedClock.h"

namespace tollmarch {

inline const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

} // namespace tollmarch
