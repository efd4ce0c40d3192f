#include "analysis/Analysis.h"
#include "TestTables.h"
#include "core/PermutationTables.h"
#include "output/OutputText.h"
#include "ringing/Engine.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

// A fixture that rings a built-in method with a hand-made calling list.
class AnalysisTest : public ::testing::Test {
protected:
    void ring(int record, std::initializer_list<const char*> codes = {}, int maxChanges = 6000) {
        model = CompositionModel{};
        const MethodRecord& m = model.methods[record];
        model.stage = m.stage;
        model.observationBell = m.stage;
        model.leadsPerCourse = model.courseLeadLimit = m.stage - 1;
        model.currentMethod = model.equateTarget = record;
        model.methodTitle = titleCase(m.name);
        model.trebleHunts = m.stage - m.leadsPerCourse == 1;
        model.maxChanges = maxChanges;
        resetCallShifts(model.callShift);
        deriveCallShifts(model.callShift, CallKind::Bob, m, m.stage, tables());
        deriveCallShifts(model.callShift, CallKind::Single, m, m.stage, tables());
        for (const char* c : codes) model.callList.append(c);
        RecordingErrorSink sink;
        ErrorReporter errors(sink);
        NullEventPump pump;
        Engine(model, tables(), errors, pump).ringTouch(touch);
        touch.touchLength = touch.rowCount;
    }
    std::string analyse() { return buildAnalysis(touch, model, settings).text; }

    CompositionModel model;
    TouchRecord touch;
    Settings settings;
};

TEST_F(AnalysisTest, PlainCourseOfPlainBobMinor) {
    ring(2);
    const std::string text = analyse();
    EXPECT_EQ(text.find("Musical Analysis for 60 Plain Bob Minor\r\n"
                        "Touch True\r\n"
                        "1 Part Composition\r\n"
                        "0 Calls\r\n"),
              0u)
        << text;
    // Plain hunting from rounds reaches back rounds after six changes; the first change
    // (214365) has 65 in 5ths-6ths and closing rounds 56: both combination roll-ups.
    EXPECT_NE(text.find("Back rounds on row 6\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("xxxx65 on 4 Rows  1, "), std::string::npos) << text;
    EXPECT_NE(text.find(", 60\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(touch.cruCount) + " Combination Roll Ups, being :-\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("False"), std::string::npos);
}

TEST_F(AnalysisTest, StoppedTouchWithOneCall) {
    // Cambridge Major, a bob at lead 2, stopped at 100 changes inside the first course.
    ring(1, {"LLB002"}, 100);
    const std::string text = analyse();
    EXPECT_NE(text.find("Touch True\r\nTouch not completed - does not end with rounds\r\n"
                        "Stopped after 100 Changes\r\n1 Part Composition\r\n1 Call\r\n"),
              std::string::npos)
        << text;
}

TEST_F(AnalysisTest, FalseTouchListsItsFalseRows) {
    // The plain course of Plain Bob Minor twice over: rows 61 to 120 repeat rows 1 to 60.
    model = CompositionModel{};
    ring(2, {}, 6000);
    model.hasFinishRow = true;
    TouchRecord once = touch;
    // Ring again with a finish row that never comes and a limit of two courses.
    CompositionModel m = CompositionModel{};
    const MethodRecord& pb = m.methods[2];
    m.stage = 6;
    m.observationBell = 6;
    m.leadsPerCourse = m.courseLeadLimit = 5;
    m.currentMethod = m.equateTarget = 2;
    m.methodTitle = "Plain";
    m.trebleHunts = true;
    m.maxChanges = 120;
    m.hasFinishRow = true;
    m.finishRow = "123465";
    resetCallShifts(m.callShift);
    deriveCallShifts(m.callShift, CallKind::Bob, pb, 6, tables());
    RecordingErrorSink sink;
    ErrorReporter errors(sink);
    NullEventPump pump;
    Engine(m, tables(), errors, pump).ringTouch(touch);
    touch.touchLength = touch.rowCount;
    model = m;
    const std::string text = analyse();
    EXPECT_NE(text.find("Touch False\r\n60 False Rows\r\nTouch not completed"), std::string::npos)
        << text;
    std::string list;
    for (int r = 1; r <= 120; ++r)
        list += (r > 1 ? "," : "") + std::string(" ") + std::to_string(r);
    const std::string tail = "60 Rows with Falseness, being :-\r\n" + list;
    const std::size_t at = text.find(tail);
    ASSERT_NE(at, std::string::npos) << text;
    // The rows that repeat follow the list, one line each, and the last line, like the list
    // before them, has no line end.
    const std::string groups = text.substr(at + tail.size());
    const std::string first = "\r\nRow 214365 rung at 1, 61\r\n";
    const std::string last = "\r\nRow 123456 rung at 60, 120";
    EXPECT_EQ(groups.substr(0, first.size()), first);
    ASSERT_GE(groups.size(), last.size());
    EXPECT_EQ(groups.substr(groups.size() - last.size()), last);
    EXPECT_TRUE(buildAnalysis(touch, model, settings).falseTouch);
    (void)once;
}

TEST_F(AnalysisTest, SectionsFollowTheOptions) {
    ring(41); // Plain Bob Major
    settings.AnalyseMusic = false;
    settings.AnalyseCRUs = false;
    settings.AnalyseSplitTenors = false;
    EXPECT_EQ(analyse(), "Musical Analysis for 112 Plain Bob Major\r\nTouch True\r\n1 Part "
                         "Composition\r\n0 Calls\r\n");
    settings.AnalyseUserRows = true;
    settings.UserRowStart[0] = "1234";
    settings.UserRowEnd[1] = "78";
    settings.UserRowWrap[2] = true;
    settings.UserRowStart[2] = "12";
    settings.UserRowEnd[2] = "78";
    const std::string text = analyse();
    EXPECT_NE(text.find("1234xxxx on 1 Row  112\r\n"), std::string::npos)
        << text; // the closing rounds
    EXPECT_NE(text.find("xxxxxx78 on "), std::string::npos) << text;
    EXPECT_NE(text.find("Wraps xxxxxx78 / 12xxxxxx on "), std::string::npos) << text;
    EXPECT_NE(text.find(" User Rows, being :-\r\n1234xxxx"), std::string::npos) << text;
}

TEST_F(AnalysisTest, SplitTenorsOnlyOnEvenStagesAboveSix) {
    ring(2);
    EXPECT_EQ(analyse().find("Split Tenors"), std::string::npos);
    // Plain Bob Major with a single at every lead end parts the tenors at once.
    ring(41, {"SLS000"}, 64);
    EXPECT_NE(analyse().find("with Split Tenors"), std::string::npos);
}

TEST_F(AnalysisTest, MusicalRowsOnSevenAndTenBells) {
    // Patterns by stage, checked through a touch that contains them is hard to find by
    // hand; the report's row search is checked on a fixed touch record instead.
    TouchRecord t;
    t.stage = 7;
    t.rowData = "1234567"
                "1357246"
                "1526374"
                "1275346"
                "7654321"
                "1234567";
    t.rowCount = t.touchLength = 5;
    t.falseMark.assign(6, 0);
    t.cruMark.assign(6, 0);
    t.leadEndRows = {5};
    t.cameRound = true;
    CompositionModel m;
    m.stage = 7;
    m.methodTitle = "Test";
    const std::string text = buildAnalysis(t, m, settings).text;
    EXPECT_NE(text.find("Queens on row 1\r\nTittums on row 2\r\nWhittingtons on row 3\r\nBack "
                        "rounds on row 4\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Backstroke"), std::string::npos);
    EXPECT_EQ(text.find("Musical Analysis for 5 Test Triples\r\n"), 0u) << text;
}

TEST_F(AnalysisTest, OutputTextLinesCarryTheirMarks) {
    ring(2, {"LLB005"});
    const std::string analysis = analyse();
    settings.ShowRowNumbers = true;
    const std::string text =
        outputText(touch, model, settings, "minor\r\nplain", analysis, "12/12/2026");
    EXPECT_EQ(text.find("Composition Output and Analysis Generated by Tollmarch Version 4.2.1 on "
                        "12/12/2026\r\n\r\n"
                        "minor\r\nplain\r\n\r\n00000 123456 \r\n00001 214365 CRU \r\n"),
              0u)
        << text.substr(0, 200);
    const int callRow = touch.callNotes[0].row;
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%05d ", callRow);
    EXPECT_NE(text.find(std::string(prefix) + std::string(touch.row(callRow)) + " Bob @ Lead 5 "),
              std::string::npos);
    std::snprintf(prefix, sizeof prefix, "%05d ", touch.rowCount);
    EXPECT_NE(text.find(std::string(prefix) + "123456 CRU \r\n \r\n" + analysis + "\r\n"),
              std::string::npos);
    // With every option off a row line is one blank, and the roll-up mark stays.
    Settings bare;
    bare.ShowBellNumbers = bare.ShowCallInfo = bare.ShowPartEnds = false;
    const std::string plain = outputText(touch, model, bare, "x", "", "d");
    EXPECT_NE(plain.find("x\r\n\r\n \r\n CRU \r\n \r\n"), std::string::npos);
}

TEST(OutputFile, TxtIsAddedOnce) {
    EXPECT_EQ(outputFilePath("out"), std::filesystem::path("out.txt"));
    EXPECT_EQ(outputFilePath("out.txt"), std::filesystem::path("out.txt"));
    EXPECT_EQ(outputFilePath("a.b"), std::filesystem::path("a.b.txt"));
}

} // namespace
} // namespace tollmarch
