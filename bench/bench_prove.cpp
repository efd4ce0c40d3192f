// Prove as you type: the work done when the pause after the last keystroke ends (parse and
// ring on a model of its own, messages kept). The status must follow within 50 ms for a
// touch of about 5000 changes, on the user-interface thread.
#include "core/PermutationTables.h"
#include "ringing/QuietProof.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tollmarch;

namespace {

const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

void prove(benchmark::State& state, const std::string& text, bool longRange = false) {
    Settings settings;
    if (longRange) {
        settings.LongLengthRange = true;
        settings.MaxLength = 40320;
    }
    SystemClock clock;
    QuietProof proof;
    for (auto _ : state) {
        proof = proveQuietly(text, tables(), settings, clock);
        benchmark::DoNotOptimize(proof);
    }
    state.counters["rows"] = proof.touchLength;
    state.SetLabel(proof.statusText.substr(0, 40));
}

// Middleton's 5600 of Cambridge Surprise Major.
void BM_Prove_MiddletonsCambridgeMajor(benchmark::State& state) {
    prove(state, "Major\nCambridge\nM W H\n-\n- -\n  - -\n    -\n    -\n");
}
BENCHMARK(BM_Prove_MiddletonsCambridgeMajor)->Unit(benchmark::kMillisecond);

// A two-part 5040 of Cambridge Surprise Royal (truth by row text above eight bells).
void BM_Prove_CambridgeRoyal5040(benchmark::State& state) {
    prove(state, "Royal\nCambridge\nM W H\n2 s\n- 3 3\n");
}
BENCHMARK(BM_Prove_CambridgeRoyal5040)->Unit(benchmark::kMillisecond);

// 5000 rows of Cambridge Maximus and of Plain Bob Sixteen.
void BM_Prove_5000RowsOnTwelve(benchmark::State& state) {
    prove(state, "Maximus\nfinishrow=132456789ET0\nmaxchanges=5000\nCambridge\n");
}
BENCHMARK(BM_Prove_5000RowsOnTwelve)->Unit(benchmark::kMillisecond);

void BM_Prove_5000RowsOnSixteen(benchmark::State& state) {
    prove(state, "Sixteen\nfinishrow=1324567890ETABCD\nmaxchanges=5000\nPlain\n");
}
BENCHMARK(BM_Prove_5000RowsOnSixteen)->Unit(benchmark::kMillisecond);

// The longest a proof can be: 40320 rows on sixteen bells with the long length range.
void BM_Prove_40320RowsOnSixteen(benchmark::State& state) {
    prove(state, "Sixteen\nfinishrow=1324567890ETABCD\nmaxchanges=40320\nPlain\n", true);
}
BENCHMARK(BM_Prove_40320RowsOnSixteen)->Unit(benchmark::kMillisecond);

// A word half typed: the parse stops at once.
void BM_Prove_UnknownWord(benchmark::State& state) {
    prove(state, "Major\nCambridge\nM W H\n-\n- -\n  - -\n    -\n    wib\n");
}
BENCHMARK(BM_Prove_UnknownWord)->Unit(benchmark::kMillisecond);

} // namespace
