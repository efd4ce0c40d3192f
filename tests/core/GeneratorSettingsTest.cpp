// The generator's settings record: its defaults, its checks, the rules by which the
// window's texts become values, and the settings file.
#include "generator/GeneratorSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tollmarch {
namespace {

TEST(GeneratorSettings, DefaultsAreTheWindowsDefaults) {
    const GeneratorSettings s;
    EXPECT_EQ(s.stage, 6);
    EXPECT_EQ(s.method, defaultGeneratorMethod(6));
    EXPECT_EQ(s.method, "berwick"); // the first Minor method in the sorted list
    EXPECT_EQ(s.startingChange, "12345678");
    EXPECT_EQ(s.finishingChange, "12345678");
    EXPECT_EQ(s.start, StartKind::Standard);
    EXPECT_EQ(s.calling, CallingStrategy::Position);
    EXPECT_TRUE(s.bobPositions.empty());
    EXPECT_EQ(s.leadEndTypes, 3);
    EXPECT_EQ(s.bias, 1);
    EXPECT_EQ(s.minLength, 1);
    EXPECT_EQ(s.maxLength, 720);
    EXPECT_EQ(s.parts, 1);
    EXPECT_EQ(s.changesPerLead, 2);
    EXPECT_EQ(s.solutionsWanted, 1000);
    EXPECT_EQ(s.failureLimit, 100000);
    EXPECT_EQ(s.output, OutputFormat::ColumnHeadings);
    EXPECT_TRUE(s.snapFinish);
    EXPECT_TRUE(s.allowRotations);
    EXPECT_EQ(s.criterion, Criterion::MinimumCRUs);
    EXPECT_FALSE(s.optimised);
    EXPECT_EQ(s.changeMethodEvery, 1);
    EXPECT_EQ(s.changeBlockEvery, 1);
    EXPECT_TRUE(checkGeneratorSettings(s).empty());
}

TEST(GeneratorSettings, ChecksNameTheSettingThatIsWrong) {
    struct Case {
        const char* key;
        void (*change)(GeneratorSettings&);
    };
    const Case cases[] = {
        {"stage", [](GeneratorSettings& s) { s.stage = 10; }},
        {"method", [](GeneratorSettings& s) { s.method = "yorkshire"; }}, // no Yorkshire Minor
        {"changes-to-inherit", [](GeneratorSettings& s) { s.changesToInherit = 6001; }},
        {"opening-calls", [](GeneratorSettings& s) { s.openingCalls = "pbx"; }},
        {"stedman-start", [](GeneratorSettings& s) { s.stedmanStart = 7; }},
        {"place-notation-start", [](GeneratorSettings& s) { s.placeNotationStart = 21; }},
        {"leads-per-course", [](GeneratorSettings& s) { s.leadsPerCourse = 23; }},
        {"bob-positions", [](GeneratorSettings& s) { s.bobPositions = "Q"; }},
        {"bias", [](GeneratorSettings& s) { s.leadEndTypes = 2, s.bias = 7; }},
        {"bobs-limit", [](GeneratorSettings& s) { s.bobsLimit = 1000; }},
        {"parts", [](GeneratorSettings& s) { s.parts = 9; }},
        {"changes-per-lead", [](GeneratorSettings& s) { s.changesPerLead = 3; }},
        {"failures", [](GeneratorSettings& s) { s.failureLimit = 10000000; }},
        {"limit", [](GeneratorSettings& s) { s.criterionLimit = 1000; }},
        {"optimiser-stop", [](GeneratorSettings& s) { s.optimiserStop = 501; }},
        {"spliced-methods", [](GeneratorSettings& s) { s.splicedMethods.assign(11, "plain"); }},
        {"block-2",
         [](GeneratorSettings& s) {
             s.blocks[1] = {"cambridge", "stedman"};
         }},
        {"change-method-every", [](GeneratorSettings& s) { s.changeMethodEvery = 51; }},
        {"lock-splices-every", [](GeneratorSettings& s) { s.lockSplicesEvery = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GeneratorSettings s;
        c.change(s);
        const auto problems = checkGeneratorSettings(s);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].key, c.key);
    }
}

TEST(GeneratorSettings, WindowTextRules) {
    // The opening calls keep p, b and s only (capitals are removed too).
    EXPECT_EQ(filterOpeningCalls("pBsx"), "ps");
    EXPECT_EQ(filterOpeningCalls(std::string(45, 'b')), std::string(40, 'b'));

    std::string shown;
    EXPECT_EQ(solutionsFromText("5000", shown), 1000);
    EXPECT_EQ(shown, "1000");
    EXPECT_EQ(solutionsFromText("many", shown), 10);
    EXPECT_EQ(shown, "10");
    EXPECT_EQ(solutionsFromText("25", shown), 25);

    EXPECT_EQ(criterionSpreadFromText("-5", 3), 5);
    EXPECT_EQ(criterionSpreadFromText("x", 3), 0);
    EXPECT_EQ(criterionSpreadFromText("1200", 3), 3);
    EXPECT_EQ(criterionLimitFromText("1000", 12), 12);
    EXPECT_EQ(criterionLimitFromText("40", 12), 40);
    EXPECT_EQ(criterionLimitFromText("?", 12), 0);
    EXPECT_EQ(failureLimitFromText("0", 77), 77);
    EXPECT_EQ(failureLimitFromText("10000000", 77), 77);
    EXPECT_EQ(failureLimitFromText("500", 77), 500);
    EXPECT_EQ(changesToInheritFromText("7000", 5), 6000);
    EXPECT_EQ(changesToInheritFromText("abc", 5), 5);
    EXPECT_EQ(splitLeadLimitFromText("none"), 9999);
    EXPECT_EQ(callLimitFromText("4.7", 2), 4);
    EXPECT_EQ(callLimitFromText("", 2), 2);
    EXPECT_EQ(singleWindowFromText("", false), 0);
    EXPECT_EQ(singleWindowFromText("", true), 40320);
}

TEST(GeneratorSettings, TotalsListForMultiPartTouches) {
    // Three parts of Plain Bob Minor (lead of 12): 36, 72, .. 720.
    const auto totals = totalsList(3, 6, 12, false, 2);
    ASSERT_EQ(totals.size(), 20u);
    EXPECT_EQ(totals.front(), 36);
    EXPECT_EQ(totals[1], 72);
    EXPECT_EQ(totals.back(), 720);
    EXPECT_TRUE(totalsList(1, 6, 12, false, 2).empty());
    // An inherited opening: steps of changes per lead x parts, below 6001.
    const auto inherited = totalsList(4, 8, 32, true, 10);
    EXPECT_EQ(inherited.front(), 40);
    EXPECT_EQ(inherited.back(), 6000);
}

TEST(GeneratorSettings, BiasListsAndMethodLists) {
    EXPECT_EQ(biasEntries(3).size(), 7u);
    EXPECT_EQ(biasEntries(3).back(), "Random");
    EXPECT_EQ(biasEntries(2).size(), 6u);
    EXPECT_EQ(biasEntries(2)[3], "Bob, Single");
    const auto major = generatorMethodNames(8);
    EXPECT_EQ(major.front(), "belfast");
    EXPECT_NE(std::find(major.begin(), major.end(), "double norwich"), major.end());
    EXPECT_EQ(generatorStageName(7), "Triples");
}

TEST(GeneratorSettingsFile, ReadsEveryKindOfValue) {
    GeneratorSettings s;
    const std::string error = readGeneratorSettings("# a comment\n"
                                                    "stage = Major\n"
                                                    "method = Double  Norwich\n"
                                                    "bob-positions = w m h\n"
                                                    "single-positions = 3 B\n"
                                                    "bias = Bob, Plain\n"
                                                    "bobs-limit = 4\n"
                                                    "single-windows = 0-0 100-200\n"
                                                    "parts = 2\n"
                                                    "fixed-bells = 1 7 8\n"
                                                    "rows-ending = 5678 count\n"
                                                    "rows-ending = 87 count exclude\n"
                                                    "rows-beginning = 1x3 count\n"
                                                    "require = queens back-rounds\n"
                                                    "composition = Major\r\n"
                                                    "composition =   cambridge\n"
                                                    "splicing = yes\n"
                                                    "spliced-methods = cambridge, yorkshire\n"
                                                    "block-2 = London, London\n",
                                                    s);
    ASSERT_EQ(error, "");
    EXPECT_EQ(s.stage, 8);
    EXPECT_EQ(s.method, "double norwich");
    EXPECT_EQ(s.bobPositions, "WMH");
    EXPECT_EQ(s.singlePositions, "IB");
    EXPECT_EQ(s.leadEndTypes, 2);
    EXPECT_EQ(s.bias, 3);
    EXPECT_EQ(s.bobsLimit, 4);
    EXPECT_TRUE(s.singleTargeting);
    EXPECT_EQ(s.singleWindows[1], (SingleWindow{100, 200}));
    EXPECT_TRUE(s.fixedBells[0] && s.fixedBells[6] && s.fixedBells[7] && !s.fixedBells[1]);
    EXPECT_EQ(s.rowsEnding[1], (UserRowText{"87", true, true}));
    EXPECT_EQ(s.rowsBeginning[0], (UserRowText{"1x3", true, false}));
    EXPECT_TRUE(s.requireQueens && s.requireBackRounds && !s.requireTittums);
    EXPECT_EQ(s.inheritedText, "Major\r\n  cambridge");
    EXPECT_EQ(s.splicedMethods, (std::vector<std::string>{"cambridge", "yorkshire"}));
    EXPECT_EQ(s.blocks[1], (std::vector<std::string>{"london", "london"}));
}

TEST(GeneratorSettingsFile, ErrorsGiveTheLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"stage = major\nmethod = cambridge\nbob-leads = 1 30\n",
         "line 3: bob-leads: lead numbers are 1 to 22, not \"30\""},
        {"\n\nparts = 12\n", "line 3: parts: must be from 1 to 8"},
        {"solutions = lots\n", "line 1: solutions: \"lots\" is not a whole number"},
        {"colour = blue\n", "line 1: unknown setting \"colour\""},
        {"stage = minor\nstage = major\n", "line 2: stage is given twice"},
        {"stage minor\n", "line 1: expected key = value"},
        // Lines end at a CR alone as at LF or CR LF: a CR inside a value would break every
        // line it is written into (a user row's remark in a listed touch's text).
        {"stage = minor\r\nrows-beginning = 2rt\rends\n", "line 3: expected key = value"},
        {"stage = minor\rstage = major\r", "line 2: stage is given twice"},
        {"rotations = perhaps\n", "line 1: rotations: \"perhaps\" is not yes or no"},
        // A method that is no built-in method of the stage is named at its own line ...
        {"stage = minor\nmethod = yorkshire\n",
         "line 2: method: no built-in method \"Yorkshire\" on Minor"},
        // ... and the default method, when only the stage changes, at the stage's line.
        {"# Cambridge is not given\nstage = triples\n",
         "line 2: method: no built-in method \"Berwick\" on Triples"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        GeneratorSettings s;
        s.minLength = 5;
        EXPECT_EQ(readGeneratorSettings(text, s), expected);
        EXPECT_EQ(s.minLength, 5); // a failed read changes nothing
    }
}

TEST(GeneratorSettingsFile, WritingAndReadingBackGivesTheSameRecord) {
    GeneratorSettings s;
    s.source = GeneratorSource::Inherit;
    s.inheritedText = "Major\r\ncambridge\r\n  W B H\r\n";
    s.changesToInherit = 64;
    s.stage = 8;
    s.method = "double norwich";
    s.calling = CallingStrategy::HalfLeadNumber;
    s.bobLeads[2] = s.bobLeads[13] = true;
    s.singleLeads[21] = true;
    s.leadEndTypes = 2;
    s.bias = 4;
    s.singlesLimit = 0;
    s.splitLeadLimit = 12;
    s.singleTargeting = true;
    s.singleWindows = {SingleWindow{10, 20}, SingleWindow{300, 400}};
    s.parts = 3;
    s.totalLength = 1344;
    s.partEndRule = PartEndRule::Partial;
    s.partEndsStarting = {"1", "12", ""};
    s.partEndsEnding = {"78", "", ""};
    s.stopCondition = StopCondition::Failures;
    s.failureLimit = 12345;
    s.rowsEnding[0] = {"5678", true, false};
    s.rowsBeginning[1] = {"x2x", false, true};
    s.output = OutputFormat::AllPartEnds;
    s.lengths = LengthParity::Even;
    s.criterion = Criterion::IncreasingCRUsAndUserRows;
    s.criterionSpread = 2;
    s.requireWhittingtons = true;
    s.optimised = true;
    s.optimiserPosition = 3;
    s.optimiserStop = 25;
    s.splicing = true;
    s.splicedMethods = {"cambridge", "yorkshire", "double norwich"};
    s.blocks[0] = {"cambridge", "cambridge", "yorkshire"};
    s.changeMethodEvery = 7;
    s.lockSplicesEvery = 10;
    GeneratorSettings back;
    ASSERT_EQ(readGeneratorSettings(writeGeneratorSettings(s), back), "");
    EXPECT_EQ(back, s);

    const GeneratorSettings defaults;
    GeneratorSettings read;
    ASSERT_EQ(readGeneratorSettings(writeGeneratorSettings(defaults), read), "");
    EXPECT_EQ(read, defaults);
}

} // namespace
} // namespace tollmarch
