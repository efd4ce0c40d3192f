// The permutation tables built in memory, once per test program and shared read-only.
#pragma once

#include "core/PermutationTables.h"

namespace tollmarch {

inline const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

} // namespace tollmarch
