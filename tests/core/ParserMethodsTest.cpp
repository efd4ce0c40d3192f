// Methods in the calling: by name, spliced, by abbreviation, repeated, generated, Stedman.
#include "ParserTestFixture.h"

namespace tollmarch {
namespace {

using ParserMethods = ParserFixture;
using Codes = std::vector<std::string>;

// Stage and class choose the record along with the name: Cambridge is record 1 for major but 12
// for minor. The class word "surprise" stays out of the title.
TEST_F(ParserMethods, AMethodNameSelectsTheMethodOfTheStageAndClass) {
    struct Case {
        const char* text;
        int record;
        const char* title;
        bool trebleHunts;
    };
    const Case cases[] = {
        {"major cambridge", 1, "Cambridge", true},
        {"minor Cambridge", 12, "Cambridge", true},
        {"royal surprise london no3", 51, "London No3", true},
        {"minor double oxford", 20, "Double Oxford", true},
        {"triples grandsire", 10, "Grandsire", false}, // two hunt bells: 7 - 5 = 2
        {"minor original", 19, "Original", false},
    };
    // One model serves all these parses. The two rows without a hunting treble follow four with
    // one, so a trebleHunts left over from the row before would fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        parser.parseComposition(c.text);
        expectClean();
        EXPECT_EQ(model.currentMethod, c.record);
        EXPECT_EQ(model.equateTarget, c.record);
        EXPECT_EQ(model.methodTitle, c.title);
        EXPECT_EQ(model.trebleHunts, c.trebleHunts);
    }
}

// Double Oxford is found for minor, as record 20, but not for major. The two words are then not
// joined, and the message names just the first.
TEST_F(ParserMethods, ATwoWordNameMustFitTheStageToo) {
    parser.parseComposition("major double oxford");
    EXPECT_EQ(message(), "double has not been recognised");
}

TEST_F(ParserMethods, AMethodDefinedInTheCompositionHidesTheBuiltInOne) {
    parseLines({"major cambridge(C)=x38x14x1258x36x14x58x16x78", "W", "cambridge"});
    expectClean();
    EXPECT_EQ(model.currentMethod, 63);
}

TEST_F(ParserMethods, SelectingStedmanOrErin) {
    parser.parseComposition("triples stedman");
    expectClean();
    EXPECT_TRUE(model.stedman);
    // The six is 1 for quick and -1 for slow, and the offset is the row number less one, as
    // StedmanStarts shows. So 1 and 3 mean the fourth row of a quick six.
    EXPECT_EQ(model.stedmanSix, 1);
    EXPECT_EQ(model.startOffset, 3); // Stedman's own start
    EXPECT_EQ(model.callShift, CallShifts{});

    // start=1 is read before the method name, so choosing Stedman must leave an offset already
    // given instead of putting its own 3 there.
    parser.parseComposition("triples start=1 stedman");
    EXPECT_EQ(model.startOffset, 1); // a start given by the composition stands

    parser.parseComposition("triples erin");
    EXPECT_TRUE(model.startIsCall);
    EXPECT_FALSE(model.stedman);
}

TEST_F(ParserMethods, AGeneratorParseHandsSelectedMethodsToTheGenerator) {
    // This must be set before the parse. The fixture's hooks then record what the parser hands
    // over: one copy, of record 11, and one Stedman selection.
    model.generating = true;
    parser.parseComposition("triples stedman");
    expectClean();
    EXPECT_EQ(hooks.methodCopies, std::vector<int>{11});
    EXPECT_EQ(hooks.stedmanSelections, 1);
}

TEST_F(ParserMethods, SplicedNamesAddALeadEach) {
    parseLines({"major spliced", "cambridge yorkshire", "(cambridge) [superlative", "london]"});
    expectClean();
    // A lead is MEL and the record in three digits. Round brackets put COS001 and COE001 around
    // their leads, square ones COS002 and COE002. So "(cambridge)" gives three codes, and a pair
    // may open in one word and close in another.
    EXPECT_EQ(splices(), (Codes{"MEL001", "MEL003", "COS001", "MEL001", "COE001", "COS002",
                                "MEL004", "MEL009", "COE002"}));
    EXPECT_FALSE(model.spliceBracketOpen.at(1));
    EXPECT_FALSE(model.spliceBracketOpen.at(2));
    EXPECT_EQ(model.equateTarget, 9);
    EXPECT_EQ(model.currentMethod, 0); // the engine takes the first method from the list
}

TEST_F(ParserMethods, ASplicedBracketLeftOpenStaysOpen) {
    parseLines({"major spliced", "{cambridge"});
    expectClean();
    EXPECT_EQ(splices(), (Codes{"CIS003", "MEL001"}));
    EXPECT_TRUE(model.spliceBracketOpen.at(3));
}

TEST_F(ParserMethods, ASplicedTwoWordNameTakesBothWords) {
    parseLines({"minor spliced", "double oxford plain"});
    expectClean();
    EXPECT_EQ(splices(), (Codes{"MEL020", "MEL002"}));
}

TEST_F(ParserMethods, AbbreviationsSpliceLeadsAndPlaceCalls) {
    parseLines({"major", "CY,C"});
    expectClean();
    // The first line does not say "spliced"; the abbreviated word turns splicing on by itself. C
    // and Y are records 1 and 3, and the comma puts a call at the second lead, hence LLB002.
    EXPECT_TRUE(model.spliced);
    EXPECT_EQ(splices(), (Codes{"MEL001", "MEL003", "MEL001"}));
    EXPECT_EQ(calls(), (Codes{"LLB002"}));
}

TEST_F(ParserMethods, AbbreviationCallsCountLeadsAcrossWordsAndRunOnPastTheCourse) {
    // Seven leads make the course; a call already written in the word when the seventh lead
    // is reached lets the lead count run on.
    parseLines({"major", "C,CCCCCC", "C.C"});
    expectClean();
    // The comma falls after lead 1, and the rest of that word is leads 2 to 7. As the word already
    // holds a call, lead 7 adds CCI000 and the count goes on, so the dot after the next C is at
    // lead 8: LLS008.
    EXPECT_EQ(calls(), (Codes{"LLB001", "CCI000", "LLS008"}));
    EXPECT_EQ(model.spliceList.count - 1, 9);
    // Without a call before the seventh lead the count does not run on.
    parseLines({"major", "CCCCCCC,C"});
    EXPECT_EQ(calls(), (Codes{"LLB007"}));
}

TEST_F(ParserMethods, AnUnknownAbbreviationUndoesTheWholeWord) {
    parseLines({"major", "(C,YQ)"});
    // C, the comma and Y are good and only Q is unknown, yet no bracket, lead or call may remain
    // from them. The message quotes the whole word.
    EXPECT_EQ(message(), "(C,YQ) has not been recognised");
    EXPECT_TRUE(splices().empty());
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(model.spliceList.at(1).empty()); // nothing left behind in the list
    EXPECT_FALSE(model.spliceBracketOpen.at(1));
}

TEST_F(ParserMethods, ASpliceRepetitionRepeatsTheLastSpliceWord) {
    parseLines({"major spliced", "yorkshire cambridge X3"});
    expectClean();
    // The number is the total, not the extra copies: X3 makes three leads of Cambridge, and
    // Yorkshire, one word further back, is not repeated.
    EXPECT_EQ(splices(), (Codes{"MEL003", "MEL001", "MEL001", "MEL001"}));

    parseLines({"major", "CY X2"});
    expectClean();
    EXPECT_EQ(splices(), (Codes{"MEL001", "MEL003", "MEL001", "MEL003"}));
}

TEST_F(ParserMethods, ARepeatedBracketedSpliceStaysBracketed) {
    parseLines({"major spliced", "(cambridge) X2"});
    expectClean();
    EXPECT_EQ(splices(), (Codes{"COS001", "MEL001", "COE001", "COS001", "MEL001", "COE001"}));
}

TEST_F(ParserMethods, ASpliceRepetitionNeedsASpliceWordInThisComposition) {
    parseLines({"major spliced", "cambridge X3"});
    expectClean();
    // A new composition: its X2 has nothing to repeat, whatever the last one had.
    parseLines({"major cambridge", "X2"});
    EXPECT_EQ(message(), "X2 has not been recognised");
    // Counts of 2 and 3 are accepted in these tests; 1, 100 and a letter are not. Each message
    // names its own word, so a refusal still in the sink from an earlier pass cannot satisfy the
    // check.
    for (const char* word : {"X1", "X100", "Xa"}) {
        SCOPED_TRACE(word);
        parseLines({"major spliced", std::string("cambridge ") + word});
        EXPECT_EQ(message(), std::string(word) + " has not been recognised");
    }
}

TEST_F(ParserMethods, LeadEndCallsInASplicedLine) {
    struct Case {
        const char* control;
        const char* line;
        Codes calls;
    };
    // A line gives one code for each whole lead, with the call first. Both odd half-lead cases go
    // to the even number: 1.5 becomes 2, and 2.5 also becomes 2, so five names give two codes.
    const Case cases[] = {
        // A lone call ends the first lead of the line; the other leads are plain.
        {"spliced", "cambridge yorkshire s", {"SLS001", "SLP000"}},
        {"spliced", "cambridge yorkshire bristol -", {"SLB001", "SLP000", "SLP000"}},
        // Half-lead splicing counts half leads: 3 halves round to 2 leads, 5 halves to 2.
        {"halflead", "cambridge yorkshire bristol -", {"SLB001", "SLP000"}},
        {"halflead", "cambridge yorkshire bristol london pudsey -", {"SLB001", "SLP000"}},
        {"halflead", "cambridge yorkshire -", {"SLB001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        parseLines({std::string("major ") + c.control, c.line});
        expectClean();
        EXPECT_EQ(calls(), c.calls);
    }
}

TEST_F(ParserMethods, GeneratedMethodsOnElevenBellsAndMore) {
    // No built-in record fits, so one is made in slot 63 and methodCount becomes 64. On twelve
    // bells a lead is 2 x 12 = 24 changes and a course is 12 - 1 = 11 leads.
    parser.parseComposition("maximus plain");
    expectClean();
    EXPECT_EQ(model.currentMethod, 63);
    EXPECT_EQ(model.methodTitle, "Plain");
    EXPECT_EQ(model.methods[63].leadLength, 24);
    EXPECT_EQ(model.methods[63].leadsPerCourse, 11);
    EXPECT_EQ(model.methodCount, 64);
    EXPECT_TRUE(model.trebleHunts);

    // A built-in method of the name and stage comes first.
    parser.parseComposition("cinques plain");
    expectClean();
    EXPECT_EQ(model.currentMethod, 62);

    parser.parseComposition("thirteen stedman");
    expectClean();
    EXPECT_TRUE(model.stedman);
    EXPECT_EQ(model.stedmanSix, 1);
    EXPECT_EQ(model.startOffset, 3);
    EXPECT_FALSE(model.trebleHunts);
    EXPECT_EQ(model.callShift, CallShifts{});

    parser.parseComposition("fifteen erin");
    EXPECT_TRUE(model.startIsCall);

    // Plain is even-stage only, and nothing is generated below eleven bells.
    for (const char* text : {"thirteen plain", "caters little", "royal erin"}) {
        SCOPED_TRACE(text);
        // Without this, message() could return the refusal of the text before and hide a parse
        // that passed.
        sink.shown.clear();
        parser.parseComposition(text);
        EXPECT_NE(message().find("has not been recognised"), std::string::npos);
    }
}

TEST_F(ParserMethods, StedmanStarts) {
    struct Case {
        const char* phrase;
        int six;
        int offset;
    };
    const Case cases[] = {
        {"start 3rd row of slow six", -1, 2},
        {"Start 6th Row Of Quick Six", 1, 5},
        {"start 1st row of slow six", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        // The phrase is read after the method, so it must replace the 1 and 3 that Stedman sets.
        // Its letter case does not matter.
        parseLines({"triples stedman", c.phrase});
        expectClean();
        EXPECT_EQ(model.stedmanSix, c.six);
        EXPECT_EQ(model.startOffset, c.offset);
    }
    parseLines({"triples stedman", "start 3rd row of slow"});
    EXPECT_EQ(message(), "start has not been recognised");
}

} // namespace
} // namespace tollmarch
