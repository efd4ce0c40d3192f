// A generator with what a run needs around it, for the tests that run searches: its
// settings, an error sink that keeps what it is shown, a pump with nothing to dispatch and a
// clock that stands still.
#pragma once

#include "core/Platform.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "ringing/Errors.h"
#include "tests/FixedClock.h"

namespace tollmarch {

class PermutationTables;

struct GeneratorHarness {
    explicit GeneratorHarness(const PermutationTables& tables)
        : generator(tables, errors, pump, clock) {}
    GeneratorSettings settings;
    RecordingErrorSink sink;
    ErrorReporter errors{sink};
    NullEventPump pump;
    FixedClock clock;
    Generator generator;
};

} // namespace tollmarch
