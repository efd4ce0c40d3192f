// The ringing engine on models built by hand (the parser's own tests ring from text).
#include "ringing/Engine.h"
#include "TestTables.h"
#include "core/Method.h"
#include "core/PermutationTables.h"

#include <gtest/gtest.h>

#include <map>

namespace tollmarch {
namespace {

class EngineTest : public ::testing::Test {
protected:
    // What choosing a built-in method does to the model: its stage, its record, the calling
    // position shifts of its calls.
    void choose(int record) {
        const MethodRecord& m = model.methods[record];
        model.stage = m.stage;
        model.bellAlphabet = std::string(bellAlphabet(m.stage));
        model.stageIndex = m.stage - 5;
        model.observationBell = m.stage;
        model.leadsPerCourse = model.courseLeadLimit = m.stage - 1;
        model.currentMethod = model.equateTarget = record;
        model.methodTitle = titleCase(m.name);
        model.trebleHunts = m.stage - m.leadsPerCourse == 1;
        model.startOffset = m.startOffset;
        model.maxChanges = 6000;
        resetCallShifts(model.callShift);
        if (m.isStedman) {
            model.stedman = true;
            model.stedmanSix = 1;
            model.callShift = CallShifts{};
        } else {
            deriveCallShifts(model.callShift, CallKind::Bob, m, m.stage, tables());
            deriveCallShifts(model.callShift, CallKind::Single, m, m.stage, tables());
        }
    }
    void calls(std::initializer_list<const char*> codes) {
        for (const char* c : codes) model.callList.append(c);
    }
    void ring() {
        Engine engine(model, tables(), errors, pump);
        engine.ringTouch(touch);
    }

    CompositionModel model;
    RecordingErrorSink sink;
    ErrorReporter errors{sink};
    NullEventPump pump;
    TouchRecord touch;
};

// Rows rung from the record with place masks only, as an independent check on the tables.
std::vector<std::string> plainCourseByMasks(const MethodRecord& m) {
    std::vector<std::string> rows{rounds(m.stage)};
    const auto apply = [&](StoredChange c) {
        const std::uint32_t mask =
            m.stage <= 8 ? changeCodeMask(m.stage, c) : static_cast<std::uint32_t>(c);
        rows.push_back(applyPlaceMaskToRow(rows.back(), mask));
    };
    for (int lead = 0; lead < plainCourseLeads(m); ++lead) {
        if (m.isStedman) {
            for (int e = 0; e < 5; ++e) apply(m.changes.at(e));
            apply(m.changes.at(slot::kHalfLead));
            for (int e = 6; e < 11; ++e) apply(m.changes.at(e));
            apply(m.changes.at(slot::kLeadEnd));
        } else {
            for (int e = 0; e < m.leadLength - m.callChangeCount; ++e) apply(m.changes.at(e));
            for (int j = 0; j < m.callChangeCount; ++j) apply(m.changes.at(slot::kLeadEnd + j));
        }
    }
    return rows;
}

TEST_F(EngineTest, PlainCoursesOfTheBuiltInMethods) {
    for (int record = 1; record <= kBuiltInMethodCount; ++record) {
        model = CompositionModel{};
        const MethodRecord& m = model.methods[record];
        if (m.isStedman) continue; // Stedman starts three rows into a six; see below
        SCOPED_TRACE(std::to_string(record) + " " + m.name + " on " + std::to_string(m.stage));
        choose(record);
        ring();
        const auto expected = plainCourseByMasks(m);
        ASSERT_TRUE(touch.cameRound);
        EXPECT_TRUE(touch.touchTrue);
        EXPECT_TRUE(touch.noCallsGiven);
        EXPECT_EQ(touch.callNotes.count(), 0);
        ASSERT_EQ(touch.rowCount + 1, static_cast<int>(expected.size()));
        for (int r = 0; r <= touch.rowCount; ++r)
            ASSERT_EQ(touch.row(r), expected[static_cast<std::size_t>(r)]) << r;
        ASSERT_EQ(static_cast<int>(touch.leadEndRows.size()), m.leadsPerCourse);
        EXPECT_EQ(touch.leadEndRows.front(), m.leadLength);
        EXPECT_EQ(touch.leadEndRows.back(), touch.rowCount);
    }
}

TEST_F(EngineTest, StedmanTriplesPlainCourseStartsInAQuickSix) {
    choose(11);
    ring();
    ASSERT_TRUE(touch.cameRound);
    EXPECT_TRUE(touch.touchTrue);
    EXPECT_EQ(touch.rowCount, 84);
    EXPECT_EQ(touch.row(1), "2135476"); // the fourth change of the quick six, 3
    EXPECT_EQ(touch.row(2), "2314567");
    EXPECT_EQ(touch.row(3), "3241657"); // the six end
    EXPECT_EQ(touch.leadEndRows.size(), 14u);
    EXPECT_EQ(touch.leadEndRows.front(), 3);
}

TEST_F(EngineTest, TruthCountsOnSmallAndLargeStages) {
    // The plain course rung two and three times over (the finish row never comes): every row
    // is false. Tables count one per repeat; texts one per earlier twin.
    struct Case {
        int record;
        int courses;
        int falseCount;
    };
    const Case cases[] = {
        {2, 2, 60},
        {2, 3, 120}, // Plain Bob Minor, 60 rows a course
        {42, 2, 180},
        {42, 3, 540}, // Plain Bob Royal, 180 rows: 180 x (1 + 2)
    };
    for (const auto& c : cases) {
        model = CompositionModel{};
        choose(c.record);
        const int courseLength =
            model.methods[c.record].leadLength * model.methods[c.record].leadsPerCourse;
        SCOPED_TRACE(std::to_string(c.record) + " x" + std::to_string(c.courses));
        model.hasFinishRow = true;
        model.finishRow = rounds(model.stage);
        std::swap(model.finishRow[model.stage - 1], model.finishRow[model.stage - 2]); // never rung
        model.maxChanges = courseLength * c.courses;
        ring();
        EXPECT_FALSE(touch.cameRound);
        EXPECT_TRUE(touch.stopRinging);
        EXPECT_EQ(touch.rowCount, model.maxChanges);
        EXPECT_FALSE(touch.touchTrue);
        EXPECT_EQ(touch.falseRowCount, c.falseCount);
        for (int r = 1; r <= touch.rowCount; ++r)
            ASSERT_TRUE(touch.falseMark[static_cast<std::size_t>(r)]) << r;
        EXPECT_FALSE(touch.falseMark[0]);
    }
}

TEST_F(EngineTest, RoundBlocksCountOccurrencesInsteadOfFalseness) {
    choose(2);
    model.roundBlocks = 3;
    ring();
    EXPECT_TRUE(touch.cameRound);
    EXPECT_EQ(touch.rowCount, 180);
    EXPECT_TRUE(touch.touchTrue);
    EXPECT_EQ(touch.falseRowCount, 0);
    EXPECT_EQ(touch.maxOccurrences, 3);
    EXPECT_EQ(touch.minOccurrences, 0);
    EXPECT_EQ(touch.occurrenceHistogram[3], 60);
    EXPECT_EQ(touch.occurrenceHistogram[0], 720 - 60);
}

TEST_F(EngineTest, MaximumLengthStopsTheTouch) {
    choose(1);
    model.maxChanges = 100;
    ring();
    EXPECT_EQ(touch.rowCount, 100);
    EXPECT_TRUE(touch.stopRinging);
    EXPECT_FALSE(touch.cameRound);
}

TEST_F(EngineTest, PositionCallsWaitForTheObservationBell) {
    // Plain Bob Minor: a bob when the tenor is in 5ths at the lead end (Home, since the
    // bob takes it to 6ths), three times: three courses of 60 rows.
    choose(2);
    calls({"OLB005", "OLB005", "OLB005"});
    model.repeatCalling = false;
    ring();
    EXPECT_TRUE(touch.cameRound);
    EXPECT_TRUE(touch.touchTrue);
    EXPECT_EQ(touch.rowCount, 180);
    ASSERT_EQ(touch.callNotes.count(), 3);
    EXPECT_EQ(touch.callNotes[0].text, "Bob @ Home");
    EXPECT_EQ(touch.callNotes[0].row, 59);
    EXPECT_EQ(touch.callTotal, 3);
}

TEST_F(EngineTest, LeadNumberCallsAndTheirLabels) {
    // Cambridge Major: a bob at the end of lead 2 and a single at lead 5 of each course.
    choose(1);
    calls({"LLB002", "LLS005"});
    model.maxChanges = 2000;
    ring();
    ASSERT_GE(touch.callNotes.count(), 2);
    EXPECT_EQ(touch.callNotes[0].text, "Bob @ Lead 2");
    EXPECT_EQ(touch.callNotes[0].row, 63);
    EXPECT_EQ(touch.callNotes[1].text, "Single @ Lead 5");
    EXPECT_EQ(touch.callNotes[1].row, 159);
    // The bob's 14 lead end is rung instead of 12.
    EXPECT_EQ(touch.row(64), applyPlaceMaskToRow(touch.row(63), changeCodeMask(8, 3)));
}

TEST_F(EngineTest, LeadNumbersPastTheCourseStillRepeat) {
    // Plain Bob Major: bobs at leads 5 and 9 (the count runs on past the course of 7 for
    // the second), the calling repeated until rounds. After the list the count starts a new
    // course, so the bob at lead 5 comes again.
    choose(41);
    calls({"CNP000", "LLB005", "CCI000", "LLB009", "CCR000"});
    ring();
    ASSERT_GE(touch.callNotes.count(), 3);
    EXPECT_EQ(touch.callNotes[0].text, "Bob @ Lead 5");
    EXPECT_EQ(touch.callNotes[1].text, "Bob @ Lead 9");
    EXPECT_EQ(touch.callNotes[2].text, "Bob @ Lead 5");
    EXPECT_TRUE(touch.cameRound);
}

TEST_F(EngineTest, RepeatCompositionOffRingsPlainLeadsAfterTheList) {
    choose(2);
    calls({"SLB000"});
    model.repeatCalling = false;
    model.maxChanges = 120;
    ring();
    EXPECT_EQ(touch.callNotes.count(), 1);
    // With it on, the bob comes at every lead end.
    model = CompositionModel{};
    choose(2);
    calls({"SLB000"});
    model.maxChanges = 120;
    ring();
    EXPECT_EQ(touch.callNotes.count(), touch.rowCount / 12);
}

TEST_F(EngineTest, ControlOnlyCallingListDoesNotHang) {
    // A list of nothing but a wait for a part end that never comes.
    choose(2);
    calls({"CWA000", "CNP000"});
    model.maxChanges = 300;
    ring();
    EXPECT_TRUE(touch.cameRound);
    EXPECT_EQ(touch.rowCount, 60);
}

TEST_F(EngineTest, RollUpsAreMarkedWithTheirKinds) {
    choose(41); // Plain Bob Major plain course ends in rounds: kind 5 (56 before 78)
    ring();
    ASSERT_TRUE(touch.cameRound);
    EXPECT_TRUE(touch.cruMark[static_cast<std::size_t>(touch.rowCount)]);
    EXPECT_GE(touch.cruKindCount[5], 1);
    std::map<int, int> kinds;
    int marked = 0;
    for (int r = 1; r <= touch.rowCount; ++r) {
        const std::string_view row = touch.row(r);
        if (row.substr(6) == "78" && std::string_view("45 46 54 56 64 65").find(row.substr(4, 2)) !=
                                         std::string_view::npos) {
            ++marked;
            EXPECT_TRUE(touch.cruMark[static_cast<std::size_t>(r)]) << row;
        }
    }
    EXPECT_EQ(touch.cruCount, marked);
    EXPECT_EQ(touch.cruKindRows[5].substr(0, 1), " ");
}

TEST_F(EngineTest, Refusals) {
    struct Case {
        const char* message;
        std::function<void(CompositionModel&)> set;
    };
    const Case cases[] = {
        {"Number of Bells Ringing not Defined", [](CompositionModel& m) { m.stage = 0; }},
        {"No Method Defined", [](CompositionModel& m) { m.equateTarget = 0; }},
        {"No Spliced Methods Defined", [](CompositionModel& m) { m.spliced = true; }},
        {"Omit / Include Brackets not Paired",
         [](CompositionModel& m) { m.callBracketOpen.at(2) = true; }},
        {"Cambridge does not support half lead calls",
         [](CompositionModel& m) {
             m.halfLeadCalls = true;
             m.methods[1].changes.at(120) = 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        model = CompositionModel{};
        sink.shown.clear();
        errors.abortParse = false;
        choose(1);
        c.set(model);
        ring();
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].message, c.message);
        EXPECT_EQ(sink.shown[0].title, "Composition Generation Error");
        EXPECT_TRUE(errors.abortParse);
        EXPECT_EQ(touch.rowCount, 0);
        EXPECT_FALSE(model.busy);
    }
}

TEST_F(EngineTest, RingingTwiceGivesTheSameTouch) {
    choose(1);
    calls({"OLB007", "OLB008"});
    Engine engine(model, tables(), errors, pump);
    const CompositionModel fresh = model;
    engine.ringTouch(touch);
    const std::string first = touch.rowData;
    model = fresh;
    engine.ringTouch(touch);
    EXPECT_EQ(touch.rowData, first);
}

} // namespace
} // namespace tollmarch
