// Laying out one screen of the blue-line output of a 40320-row touch. A redraw happens on
// every scroll step and every option change, so it must cost the rows on screen, not the
// length of the touch.
#include "core/PermutationTables.h"
#include "output/BlueLineLayout.h"
#include "ringing/GoCommand.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace tollmarch;

namespace {

struct LongTouch {
    std::unique_ptr<RingSession> session;
    RecordingErrorSink sink;
    SystemClock clock;
    NullEventPump pump;
    Settings settings;
};

// 40320 rows of Cambridge Surprise Major (the plain course rung as round blocks up to the
// maximum length), rung once for every benchmark.
LongTouch& longTouch() {
    static LongTouch* touch = [] {
        static const PermutationTables tables = PermutationTables::computed();
        auto* t = new LongTouch;
        t->settings.LongLengthRange = true;
        t->settings.MaxLength = 40320;
        t->session = std::make_unique<RingSession>(tables, t->sink, t->clock, t->pump);
        t->session->go("Major\nblocks=300\nmaxchanges=40320\nCambridge\n", t->settings);
        return t;
    }();
    return *touch;
}

// A maximized output window on a 1920 by 1080 screen, in twips.
constexpr double kScreenWidth = 1900 * kTwipsPerPixel;
constexpr double kScreenHeight = 950 * kTwipsPerPixel;

void layOutScreen(benchmark::State& state, Settings settings, BlueLineView view) {
    LongTouch& t = longTouch();
    if (t.session->touch().touchLength != 40320) {
        state.SkipWithError("the touch did not reach 40320 rows");
        return;
    }
    const NominalTextMeasure measure;
    const BlueLineSurface surface{DrawTarget::Screen, kScreenWidth, kScreenHeight, view, -1};
    std::size_t items = 0;
    for (auto _ : state) {
        BlueLineLayout l =
            layoutBlueLine(t.session->touch(), t.session->model(), settings, surface, measure);
        items = l.texts.size() + l.boxes.size() + l.paths.size();
        benchmark::DoNotOptimize(l);
    }
    state.counters["items"] = static_cast<double>(items);
}

// Bell numbers only, a lead per column, in the middle of the touch.
void BM_BlueLine_NumbersOnly(benchmark::State& state) {
    Settings s = longTouch().settings;
    layOutScreen(state, s, {600, 0, 0});
}
BENCHMARK(BM_BlueLine_NumbersOnly)->Unit(benchmark::kMicrosecond);

// Row numbers, the treble and the 2nd traced, place-bell starts.
void BM_BlueLine_TwoLinesAndRowNumbers(benchmark::State& state) {
    Settings s = longTouch().settings;
    s.LineForBell[1] = s.LineForBell[2] = true;
    s.ShowRowNumbers = true;
    s.ShowPlaceBellStarts = true;
    layOutScreen(state, s, {600, 0, 0});
}
BENCHMARK(BM_BlueLine_TwoLinesAndRowNumbers)->Unit(benchmark::kMicrosecond);

// Lines through every bell without numbers, at the smallest pitch: the most on one screen.
void BM_BlueLine_EveryBellLinesOnly(benchmark::State& state) {
    Settings s = longTouch().settings;
    for (int k = 1; k <= 8; ++k) s.LineForBell[static_cast<std::size_t>(k)] = true;
    s.ShowBellNumbers = false;
    s.BlueLineWidth = s.BlueLineHeight = 5;
    layOutScreen(state, s, {600, 0, 0});
}
BENCHMARK(BM_BlueLine_EveryBellLinesOnly)->Unit(benchmark::kMicrosecond);

// Two columns of 20160 rows set by hand, scrolled half way down.
void BM_BlueLine_TwoLongColumns(benchmark::State& state) {
    Settings s = longTouch().settings;
    s.AutoColumns = false;
    s.AutoLength = false;
    s.DisplayRows = 60;
    s.LineForBell[1] = true;
    layOutScreen(state, s, {0, 10000, 0});
}
BENCHMARK(BM_BlueLine_TwoLongColumns)->Unit(benchmark::kMicrosecond);

} // namespace
