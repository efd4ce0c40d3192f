// Source form of the built-in methods, compiled into records once at start-up.
#pragma once

#include "core/Method.h"

#include <array>
#include <string_view>

namespace tollmarch {

struct BuiltInMethodSource {
    std::string_view name;
    std::string_view abbreviation;
    int stage;
    MethodClass methodClass;
    int leadsPerCourse;
    int leadLength;
    int callChangeCount;
    char leadHeadCode; ///< ' ' when the method has no code letter
    int startOffset;
    std::string_view body;      ///< elements from 0; Stedman: the first six
    std::string_view secondSix; ///< Stedman only: elements from 6
    /// Plain, bob, single, extreme; empty when the group is not given.
    std::array<std::string_view, 4> leadEnd;
    std::array<std::string_view, 4> halfLead;
};

extern const std::array<BuiltInMethodSource, kBuiltInMethodCount> kBuiltInMethodSources;

} // namespace tollmarch
