// A search stopped at any moment: by Stop pressed from another thread at random times, by the
// window's breathing pump at random counts, and at a composition just listed. Whenever it
// stops, the run ends cleanly, what was listed is exactly the start of what the whole search
// lists, every listed composition rings true as listed, Save All holds them all, and the same
// generator runs the whole search again with the same result.
#include "TestTables.h"
#include "core/PermutationTables.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace tollmarch {
namespace {

// Plain Bob Minor 720s with calls at Wrong and Home: a search of some hundreds of thousands
// of rows that lists a hundred compositions.
constexpr const char* kSettings = "stage = 6\nmethod = plain\nbobPositions = W H\n"
                                  "singlePositions = W H\nminLength = 720\nmaxLength = 720\n"
                                  "allowRotations = no\nsolutionsWanted = 100\n";

GeneratorSettings settings(const char* text = kSettings) {
    GeneratorSettings s;
    EXPECT_EQ(readGeneratorSettings(text, s), "");
    return s;
}

/// Counts the breaths the search takes, and may ask it to stop at one of them.
class CountingPump final : public EventPump {
public:
    void pumpEvents() override {
        ++pumps;
        if (generator != nullptr && pumps == stopAt) generator->requestStop();
    }
    Generator* generator = nullptr;
    long stopAt = -1;
    long pumps = 0;
};

class StopAtListing final : public GeneratorListener {
public:
    void compositionListed(int number, const GeneratedComposition&, std::string_view) override {
        if (number == stopAt && generator != nullptr) generator->requestStop();
    }
    /// May also stop the run as it is told of a longer touch (the `longestAt`-th time).
    void longestReached(int) override {
        if (++longestTold == longestAt && generator != nullptr) generator->requestStop();
    }
    int longestAt = -1;
    int longestTold = 0;
    void runEnded(const GeneratorReport&) override { ++ended; }
    Generator* generator = nullptr;
    int stopAt = -1;
    int ended = 0;
};

struct SearchRun {
    SearchRun() {
        pump.generator = &generator;
        listener.generator = &generator;
        generator.setListener(&listener);
    }
    RecordingErrorSink sink;
    ErrorReporter errors{sink};
    CountingPump pump;
    FixedClock clock;
    Generator generator{tables(), errors, pump, clock};
    StopAtListing listener;
};

std::vector<std::string> listing(const Generator& generator) {
    std::vector<std::string> lines;
    for (const GeneratedComposition& c : generator.compositions()) lines.push_back(c.listingLine);
    return lines;
}

// The whole search, once for every test.
const std::vector<std::string>& wholeListing() {
    static const std::vector<std::string> lines = [] {
        SearchRun run;
        run.generator.generate(settings());
        EXPECT_EQ(run.generator.report().heading, "Search Complete");
        return listing(run.generator);
    }();
    return lines;
}

/// What holds however a run was stopped.
void checkStoppedRun(SearchRun& run) {
    const Generator& g = run.generator;
    EXPECT_FALSE(g.running());
    EXPECT_FALSE(g.progress().running);
    EXPECT_TRUE(run.sink.shown.empty());
    EXPECT_EQ(run.listener.ended, 1);
    const GeneratorReport& report = g.report();
    EXPECT_TRUE(report.searched);
    const std::vector<std::string> lines = listing(g);
    EXPECT_EQ(report.solutions, static_cast<int>(lines.size()));
    EXPECT_EQ(g.progress().solutions, static_cast<int>(lines.size()));
    if (lines.size() < wholeListing().size()) {
        EXPECT_EQ(report.heading, "Search Interrupted");
    }
    // What was listed is the start of the whole listing, in order, each line whole.
    ASSERT_LE(lines.size(), wholeListing().size());
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k], wholeListing()[k]);

    // Every listed composition rings true to its listed length, and Save All holds them all.
    const std::string all = g.saveAllText("01/02/2024");
    for (int k = 1; k <= static_cast<int>(lines.size()); ++k) {
        const std::string text = g.compositionText(k, "01/02/2024");
        EXPECT_NE(all.find(text), std::string::npos) << "composition " << k;
        RecordingErrorSink sink;
        FixedClock clock;
        NullEventPump pump;
        Settings options;
        RingSession session(tables(), sink, clock, pump);
        ASSERT_TRUE(session.go(text, options).rung) << text;
        EXPECT_TRUE(session.touch().touchTrue);
        EXPECT_EQ(session.touch().rowCount,
                  g.compositions()[static_cast<std::size_t>(k - 1)].length);
    }
}

/// The same generator, run again to the end, lists everything.
void checkRunsAgain(SearchRun& run) {
    run.pump.stopAt = -1;
    run.listener.stopAt = -1;
    run.listener.ended = 0;
    ASSERT_TRUE(run.generator.generate(settings()));
    EXPECT_EQ(run.generator.report().heading, "Search Complete");
    EXPECT_EQ(listing(run.generator), wholeListing());
}

TEST(GeneratorStop, StopPressedFromAnotherThreadAtRandomTimes) {
    ASSERT_EQ(wholeListing().size(), 100u);
    // How long the whole search takes here (the sanitizers slow it down many times).
    const auto start = std::chrono::steady_clock::now();
    {
        SearchRun run;
        run.generator.generate(settings());
    }
    const auto whole = std::chrono::steady_clock::now() - start;

    std::mt19937 random(4711);
    for (int k = 0; k < 6; ++k) {
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(whole) *
                           std::uniform_real_distribution<double>(0.05, 0.95)(random);
        SCOPED_TRACE("stopped after " + std::to_string(delay.count()) + " us");
        SearchRun run;
        std::atomic<bool> started{false};
        std::thread stopper([&] {
            while (!started.load()) std::this_thread::yield();
            std::this_thread::sleep_for(delay);
            run.generator.requestStop();
        });
        started.store(true);
        run.generator.generate(settings());
        stopper.join();
        checkStoppedRun(run);
        checkRunsAgain(run);
    }
}

TEST(GeneratorStop, StopAtRandomBreathsOfTheSearch) {
    // Every breath the search takes is a moment the window could handle Stop.
    long breaths = 0;
    {
        SearchRun run;
        run.generator.generate(settings());
        breaths = run.pump.pumps;
    }
    ASSERT_GT(breaths, 10);
    std::mt19937 random(1805);
    for (const long at : {1L, 2L, breaths / 2, breaths - 1,
                          std::uniform_int_distribution<long>(3, breaths - 2)(random)}) {
        SCOPED_TRACE("stopped at breath " + std::to_string(at));
        SearchRun run;
        run.pump.stopAt = at;
        run.generator.generate(settings());
        checkStoppedRun(run);
        EXPECT_EQ(run.generator.report().heading, "Search Interrupted");
        checkRunsAgain(run);
    }
}

/// The same search proved row by row and from the lead tables, each set to stop by
/// `stopping` before it runs.
struct BothWays {
    template <class F> BothWays(const GeneratorSettings& s, F stopping) {
        rowByRow.generator.setLeadProofs(LeadProofs::RowByRow);
        tables.generator.setLeadProofs(LeadProofs::FromTheStart);
        for (SearchRun* run : {&rowByRow, &tables}) {
            stopping(*run);
            run->generator.generate(s);
        }
    }
    SearchRun rowByRow, tables;
};

/// A run proved row by row and one proved from the lead tables, stopped at the same moment,
/// stand at the same place.
void expectSameStop(const SearchRun& rowByRow, const SearchRun& tables) {
    const Generator& a = rowByRow.generator;
    const Generator& b = tables.generator;
    EXPECT_EQ(b.failures(), a.failures());
    EXPECT_EQ(b.rowsTried(), a.rowsTried());
    EXPECT_EQ(b.leadsTried(), a.leadsTried());
    EXPECT_EQ(b.leadEndsTried(), a.leadEndsTried());
    EXPECT_EQ(b.progress().rowsRung, a.progress().rowsRung);
    EXPECT_EQ(b.progress().longestReached, a.progress().longestReached);
    EXPECT_EQ(listing(b), listing(a));
    EXPECT_EQ(b.report().heading, a.report().heading);
    EXPECT_EQ(tables.pump.pumps, rowByRow.pump.pumps);
}

TEST(GeneratorStop, AStopAtABreathLeavesWhatTheRowTestLeaves) {
    // Leads proved from the lead tables keep their counters apart while the search runs and
    // write them out when it stops; a stop at any breath must leave what the row-by-row proof
    // leaves there: failures, rows, lead bodies and lead ends tried, the rows of the touch and
    // the longest.
    const char* const searches[] = {
        kSettings,
        // Tenors together: lead ends that part them, the finish row, the length limit.
        "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
        "split-leads-limit = 0\nmin-length = 1250\nmax-length = 1440\nallowRotations = no\n"
        "solutions = 20\n",
        // A limit on the failures as well.
        "stage = major\nmethod = yorkshire\nbob-positions = W M H\nsingle-positions = H\n"
        "split-leads-limit = 0\nmin-length = 600\nmax-length = 900\nstop = failures\n"
        "failures = 4000\n",
    };
    for (const char* text : searches) {
        SCOPED_TRACE(text);
        const GeneratorSettings s = settings(text);
        for (const long at : {1L, 2L, 3L, 5L, 8L, 13L, 21L, 34L, 55L}) {
            SCOPED_TRACE("stopped at breath " + std::to_string(at));
            const BothWays runs(s, [at](SearchRun& run) { run.pump.stopAt = at; });
            expectSameStop(runs.rowByRow, runs.tables);
        }
    }
}

TEST(GeneratorStop, AStopAsTheLongestTouchIsShownLeavesWhatTheRowTestLeaves) {
    // The steps tell the listener of a longer touch as they begin the next lead end, and a
    // stop it asks for then is made once that lead end is tested, false or true: so too in
    // the whole-lead loops, whether they run lean (Cambridge Major, tenors together; Plain
    // Bob Minor) or keep marks (Cambridge Minor), where a true lead end went on to more
    // leads.
    const char* const searches[] = {
        "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
        "split-leads-limit = 0\nmin-length = 1250\nmax-length = 1440\nallowRotations = no\n"
        "solutions = 20\n",
        kSettings,
        "stage = minor\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
        "min-length = 720\nmax-length = 720\nallowRotations = no\n",
    };
    for (const char* text : searches) {
        SCOPED_TRACE(text);
        const GeneratorSettings s = settings(text);
        int told = 0;
        {
            SearchRun whole;
            whole.generator.setLeadProofs(LeadProofs::FromTheStart);
            whole.generator.generate(s);
            told = whole.listener.longestTold;
        }
        ASSERT_GT(told, 3);
        // Every time it is told (the longest grows fast, so these runs are short).
        for (int at = 1; at <= told; ++at) {
            SCOPED_TRACE("stopped at longest touch " + std::to_string(at));
            const BothWays runs(s, [at](SearchRun& run) { run.listener.longestAt = at; });
            EXPECT_EQ(runs.tables.generator.report().heading, "Search Interrupted");
            expectSameStop(runs.rowByRow, runs.tables);
        }
    }
}

TEST(GeneratorStop, AStopAsATouchIsListedLeavesWhatTheRowTestLeaves) {
    // Quarter peals of Cambridge Major with the tenors together: the first comes round two
    // rows into a lead (1250 changes), so its body is abandoned at the finish row, the
    // second at a lead end (1376). Stopped as either is listed, the run keeps the touch as
    // it came round, whichever way its leads were proved.
    GeneratorSettings s;
    ASSERT_EQ(readGeneratorSettings("stage = major\nmethod = cambridge\nbob-positions = all\n"
                                    "single-positions = all\nsplit-leads-limit = 0\n"
                                    "min-length = 1250\nmax-length = 1440\n"
                                    "allowRotations = no\nsolutions = 20\n",
                                    s),
              "");
    for (const int at : {1, 2, 3, 11}) {
        SCOPED_TRACE("stopped at composition " + std::to_string(at));
        const BothWays runs(s, [at](SearchRun& run) { run.listener.stopAt = at; });
        const Generator& tables = runs.tables.generator;
        ASSERT_EQ(listing(tables).size(), static_cast<std::size_t>(at));
        expectSameStop(runs.rowByRow, runs.tables);
        EXPECT_EQ(tables.progress().rowsRung, tables.compositions().back().length);
    }
    // Composition 1 comes round inside a lead, composition 2 at a lead end.
    SearchRun whole;
    whole.generator.generate(s);
    ASSERT_GE(whole.generator.compositions().size(), 2u);
    EXPECT_EQ(whole.generator.compositions()[0].length, 1250);
    EXPECT_EQ(whole.generator.compositions()[1].length, 1376);
}

TEST(GeneratorStop, StopAsACompositionIsListed) {
    for (const int at : {1, 37, 99}) {
        SCOPED_TRACE("stopped at composition " + std::to_string(at));
        SearchRun run;
        run.listener.stopAt = at;
        run.generator.generate(settings());
        checkStoppedRun(run);
        EXPECT_EQ(run.generator.compositions().size(), static_cast<std::size_t>(at));
        checkRunsAgain(run);
    }
}

} // namespace
} // namespace tollmarch
