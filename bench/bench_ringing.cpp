// Rows rung and proved per second by the ringing engine, on 5 to 16 bells: the plain
// course of a method rung over and over up to the maximum length of 40320 rows. On 5 to 8
// bells the touch counts round blocks (one array write per row, as the truth check); above
// that the finish row never comes, so every row goes through the truth check by text.
#include "core/Method.h"
#include "core/PermutationTables.h"
#include "ringing/Engine.h"

#include <benchmark/benchmark.h>

using namespace tollmarch;

namespace {

const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

CompositionModel modelFor(int record, int stage, int rows) {
    CompositionModel m;
    if (record == 0) {
        makeGeneratedMethod(m.methods[63], GeneratedMethod::Plain, stage);
        record = 63;
    }
    const MethodRecord& method = m.methods[record];
    m.stage = method.stage;
    m.observationBell = method.stage;
    m.leadsPerCourse = m.courseLeadLimit = method.stage - 1;
    m.currentMethod = m.equateTarget = record;
    m.trebleHunts = true;
    m.maxChanges = rows;
    if (method.stage <= 8) {
        m.roundBlocks = 336;
    } else {
        m.hasFinishRow = true;
        m.finishRow = std::string(static_cast<std::size_t>(method.stage), '?');
    }
    resetCallShifts(m.callShift);
    return m;
}

void BM_RingAndProve(benchmark::State& state) {
    const int record = static_cast<int>(state.range(0));
    const int stage = static_cast<int>(state.range(1));
    const CompositionModel fresh = modelFor(record, stage, kMaxRows);
    RecordingErrorSink sink;
    ErrorReporter errors(sink);
    NullEventPump pump;
    TouchRecord touch;
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CompositionModel model = fresh;
        state.ResumeTiming();
        Engine(model, tables(), errors, pump).ringTouch(touch);
        rows += touch.rowCount;
    }
    state.SetItemsProcessed(rows);
    state.counters["rows"] = touch.rowCount;
}
// Plain Bob Doubles, Minor, Triples (Grandsire), Major (Cambridge), Royal, Maximus (Cambridge),
// Sixteen (generated Plain Bob).
BENCHMARK(BM_RingAndProve)
    ->Args({55, 5})
    ->Args({2, 6})
    ->Args({10, 7})
    ->Args({1, 8})
    ->Args({42, 10})
    ->Args({54, 12})
    ->Args({0, 16})
    ->Unit(benchmark::kMillisecond);

} // namespace
