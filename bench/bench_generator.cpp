// Rows tried per second by the composition generator on fixed searches: each run prepares
// the search and searches until it ends; every row the search tests counts, whether it
// proves true or not. A found touch also costs its evaluation (the copy of the row-state
// table, roll-ups and music) and its rotations, so searches that find little measure the
// bare search and those that find many measure the whole of it.
#include "bench/BareLeadSearch.h"
#include "bench/GeneratorSearches.h"
#include "core/PermutationTables.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tollmarch;

namespace {

const PermutationTables& tables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

class FixedClock final : public Clock {
public:
    double secondsSinceMidnight() const override { return 0; }
    std::string shortDate() const override { return "01/02/2024"; }
};

struct FixedSearch {
    const char* name;
    const char* settings;
};

// The searches, from a whole search on six bells to spliced Major.
const FixedSearch kSearches[] = {
    {"PlainBobMinorWhole",
     "stage = minor\nmethod = plain\nbob-positions = H W\nsingle-positions = H B\n"
     "rotations = no\nmax-length = 240\n"},
    {"GrandsireTriples",
     "stage = triples\nmethod = grandsire\nbob-positions = all\nsingle-positions = all\n"
     "min-length = 300\nmax-length = 700\nsolutions = 100\n"},
    {"PlainBobTriplesWhole",
     "stage = triples\nmethod = plain\nbob-positions = H W\nmax-length = 1000\n"},
    {"CambridgeMajorQuarterOptimised",
     "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
     "optimised = yes\noptimiser-position = 1\nmin-length = 5000\nmax-length = 5100\n"
     "solutions = 10\n"},
    {"SplicedMajor",
     "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = H\n"
     "splicing = yes\nspliced-methods = cambridge, yorkshire, london\nmin-length = 600\n"
     "max-length = 1400\nsolutions = 40\n"},
    {"YorkshireMajorStartFromPlaceNotation",
     "stage = major\nmethod = yorkshire\nstart = place-notation\nplace-notation-start = 5\n"
     "bob-positions = all\nsingle-positions = H W\nmin-length = 500\nmax-length = 1300\n"
     "solutions = 30\n"},
};

void BM_Generate(benchmark::State& state) {
    const FixedSearch& search = kSearches[state.range(0)];
    GeneratorSettings settings;
    if (!readGeneratorSettings(search.settings, settings).empty()) {
        state.SkipWithError("bad settings");
        return;
    }
    state.SetLabel(search.name);
    RecordingErrorSink sink;
    ErrorReporter errors(sink);
    NullEventPump pump;
    FixedClock clock;
    std::int64_t rows = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        Generator generator(tables(), errors, pump, clock);
        generator.generate(settings);
        rows += generator.rowsTried();
        found = generator.compositions().size();
    }
    state.SetItemsProcessed(rows);
    state.counters["rowsPerRun"] =
        static_cast<double>(rows) / static_cast<double>(state.iterations());
    state.counters["compositions"] = static_cast<double>(found);
    state.counters["rowsTriedPerSecond"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

// The pinned searches (their results are checked by the tests), with rows, lead bodies and
// lead ends tried per second. A lead body is counted for every body the search begins to prove,
// whether it proves true or fails at its first false row; a lead end for every plain, bob or
// single lead end it tries, whether its row is true or not (each is a new lead head, and a
// search that proves lead by lead counts a lead there). `fromTables` is the share of the
// bodies proved from the lead tables.
void runPinnedSearch(benchmark::State& state, LeadProofs proofs) {
    const auto& search = benchsearch::kPinnedSearches[state.range(0)];
    GeneratorSettings settings;
    if (!readGeneratorSettings(search.settings, settings).empty()) {
        state.SkipWithError("bad settings");
        return;
    }
    state.SetLabel(search.name);
    RecordingErrorSink sink;
    ErrorReporter errors(sink);
    NullEventPump pump;
    FixedClock clock;
    std::int64_t rows = 0, leads = 0, leadEnds = 0, fromTables = 0;
    for (auto _ : state) {
        Generator generator(tables(), errors, pump, clock);
        generator.setLeadProofs(proofs);
        generator.generate(settings);
        rows += generator.rowsTried();
        leads += generator.leadsTried();
        leadEnds += generator.leadEndsTried();
        fromTables += generator.leadsProvedFromTables();
        if (generator.rowsTried() != search.rowsTried) state.SkipWithError("not the pinned search");
    }
    state.counters["rowsTriedPerSecond"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.counters["leadBodiesPerSecond"] =
        benchmark::Counter(static_cast<double>(leads), benchmark::Counter::kIsRate);
    state.counters["leadEndsTriedPerSecond"] =
        benchmark::Counter(static_cast<double>(leadEnds), benchmark::Counter::kIsRate);
    state.counters["fromTables"] =
        static_cast<double>(fromTables) / static_cast<double>(std::max<std::int64_t>(leads, 1));
}

void BM_PinnedSearch(benchmark::State& state) {
    runPinnedSearch(state, LeadProofs::Automatic);
}

// The same searches proved row by row, for comparison.
void BM_PinnedSearchRowByRow(benchmark::State& state) {
    runPinnedSearch(state, LeadProofs::RowByRow);
}

// The bare lead-by-lead search on the pinned searches it can make, for comparison: the same
// touches and the same lead ends tried, with nothing counted row by row. Its tables are made
// once, outside the timing, as the generator's tables of lead heads are made by its run.
void BM_BareLeadSearch(benchmark::State& state) {
    const auto& bare = benchsearch::kBareSearches[state.range(0)];
    state.SetLabel(bare.pinnedName);
    benchsearch::BareLeadSearch search(bare.spec);
    std::int64_t leadEnds = 0, leads = 0;
    for (auto _ : state) {
        const benchsearch::BareLeadSearch::Result result = search.run();
        leadEnds += result.leadEndsTried;
        leads += result.leadsProved;
        benchmark::DoNotOptimize(result.lengths.data());
    }
    state.counters["leadEndsTriedPerSecond"] =
        benchmark::Counter(static_cast<double>(leadEnds), benchmark::Counter::kIsRate);
    state.counters["leadsProvedPerSecond"] =
        benchmark::Counter(static_cast<double>(leads), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BareLeadSearch)
    ->DenseRange(0, static_cast<int>(std::size(benchsearch::kBareSearches)) - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinnedSearch)
    ->DenseRange(0, static_cast<int>(std::size(benchsearch::kPinnedSearches)) - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinnedSearchRowByRow)
    ->DenseRange(0, static_cast<int>(std::size(benchsearch::kPinnedSearches)) - 1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Generate)
    ->DenseRange(0, static_cast<int>(std::size(kSearches)) - 1)
    ->Unit(benchmark::kMillisecond);
