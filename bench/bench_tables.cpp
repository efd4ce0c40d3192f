// Speed of the permutation tables: preparing the files from nothing, loading them, and raw
// transitions through the tables.
#include "core/Method.h"
#include "core/PermutationTables.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using namespace tollmarch;

namespace {

fs::path scratchFolder(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string("tollmarch-bench-") + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Writing all eight files into an empty folder.
void BM_PrepareTableFiles(benchmark::State& state) {
    const fs::path folder = scratchFolder("prepare");
    NullStartupProgress progress;
    NullEventPump pump;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& name : tableFileNames()) fs::remove(folder / name);
        state.ResumeTiming();
        std::vector<std::string> notices;
        std::string error;
        benchmark::DoNotOptimize(prepareTableFiles(folder, progress, pump, notices, error));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_PrepareTableFiles)->Unit(benchmark::kMillisecond);

// Reading and checking the eight files.
void BM_LoadTables(benchmark::State& state) {
    const fs::path folder = scratchFolder("load");
    NullStartupProgress progress;
    NullEventPump pump;
    std::vector<std::string> notices;
    std::string error;
    prepareTableFiles(folder, progress, pump, notices, error);
    for (auto _ : state) {
        PermutationTables tables(folder);
        loadTables(tables, progress, pump, notices, error);
        benchmark::DoNotOptimize(tables);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond);

const PermutationTables& sharedTables() {
    static const PermutationTables tables = PermutationTables::computed();
    return tables;
}

// Ringing: a chain of dependent look-ups, each row the result of the one before, through
// the plain course of Cambridge Surprise Major (the ringing engine's pattern).
void BM_TransitionsRingingChain(benchmark::State& state) {
    const StageTables& t = sharedTables().forStage(8);
    const MethodRecord& cambridge = builtInMethods()[1];
    std::vector<int> lead;
    for (int e = 0; e < 31; ++e) lead.push_back(cambridge.changes.at(e));
    lead.push_back(cambridge.changes.at(280));
    int row = roundsIndex(8);
    for (auto _ : state) {
        for (int k = 0; k < 7; ++k)
            for (int code : lead) row = t.transition(code, row);
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * 7 * static_cast<long>(lead.size()));
}
BENCHMARK(BM_TransitionsRingingChain);

// Independent look-ups over every row of eight bells (the throughput a search sees when it
// tries the plain and call changes of many rows).
void BM_TransitionsAllRows(benchmark::State& state) {
    const StageTables& t = sharedTables().forStage(8);
    std::mt19937 random(7);
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(t.rows));
    for (auto& c : codes)
        c = static_cast<std::uint8_t>(1 + random() % static_cast<unsigned>(t.codes));
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < t.rows; ++i) sum += t.transition(codes[static_cast<std::size_t>(i)], i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * t.rows);
}
BENCHMARK(BM_TransitionsAllRows);

} // namespace
