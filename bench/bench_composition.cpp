// The whole Go command without windows: parse, ring, prove and analyse a composition.
#include "core/PermutationTables.h"
#include "ringing/GoCommand.h"

#include <benchmark/benchmark.h>

using namespace tollmarch;

namespace {

const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

void goOn(benchmark::State& state, const std::string& text) {
    RecordingErrorSink sink;
    SystemClock clock;
    NullEventPump pump;
    Settings settings;
    settings.LongLengthRange = true;
    settings.MaxLength = 40320;
    RingSession session(tables(), sink, clock, pump);
    int rows = 0;
    for (auto _ : state) {
        const auto result = session.go(text, settings);
        rows = session.touch().rowCount;
        benchmark::DoNotOptimize(result);
    }
    if (!sink.shown.empty()) state.SkipWithError(sink.shown.front().message.c_str());
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * rows);
}

// Middleton's 5600 of Cambridge Surprise Major.
void BM_Go_MiddletonsCambridgeMajor(benchmark::State& state) {
    goOn(state, "Major\nCambridge\nM W H\n-\n- -\n  - -\n    -\n    -\n");
}
BENCHMARK(BM_Go_MiddletonsCambridgeMajor)->Unit(benchmark::kMicrosecond);

// A six-part 5040 of Plain Bob Triples (examples/plain-bob-triples-5040-six-part.txt).
void BM_Go_PlainBobTriples5040(benchmark::State& state) {
    goOn(state, "Plain Triples\nF B W H\n      - 1423567\n      - 1342567\n      s 1324567\n"
                "      - 1432567\n      - 1243567\n    -   1346527\n    -   1642537\n"
                "  -     1436527\ns       1263457\n-     - 1453267\n-   s   1256374\nobs=part\n");
}
BENCHMARK(BM_Go_PlainBobTriples5040)->Unit(benchmark::kMicrosecond);

// A two-part 5040 of Cambridge Surprise Royal.
void BM_Go_CambridgeRoyal5040(benchmark::State& state) {
    goOn(state, "Royal\nCambridge\nM W H\n2 s\n- 3 3\n");
}
BENCHMARK(BM_Go_CambridgeRoyal5040)->Unit(benchmark::kMicrosecond);

// 40320 rows on 8 bells: the plain course of Cambridge Major rung to the maximum length
// (as round blocks, so that rounds does not end it).
void BM_Go_40320RowsOnEight(benchmark::State& state) {
    goOn(state, "Major\nblocks=300\nmaxchanges=40320\nCambridge\n");
}
BENCHMARK(BM_Go_40320RowsOnEight)->Unit(benchmark::kMicrosecond);

// 5000 and 38000-odd rows on 12 bells, 38000-odd on 16 (the finish row, rounds with 2-3
// crossed, is no row of the plain course, so it never comes).
void BM_Go_5000RowsOnTwelve(benchmark::State& state) {
    goOn(state, "Maximus\nfinishrow=132456789ET0\nmaxchanges=5000\nCambridge\n");
}
BENCHMARK(BM_Go_5000RowsOnTwelve)->Unit(benchmark::kMicrosecond);

void BM_Go_38000RowsOnTwelve(benchmark::State& state) {
    goOn(state, "Maximus\nfinishrow=132456789ET0\nmaxchanges=38016\nCambridge\n");
}
BENCHMARK(BM_Go_38000RowsOnTwelve)->Unit(benchmark::kMicrosecond);

void BM_Go_38000RowsOnSixteen(benchmark::State& state) {
    goOn(state, "Sixteen\nfinishrow=1324567890ETABCD\nmaxchanges=38016\nPlain\n");
}
BENCHMARK(BM_Go_38000RowsOnSixteen)->Unit(benchmark::kMicrosecond);

} // namespace
