// The parse driver: lines and words, the two passes, messages, limits and the model reset.
#include "ParserTestFixture.h"

#include "language/ParserText.h"

namespace tollmarch {
namespace {

using ParserDriver = ParserFixture;

// A CR LF pair has to count as one break. If its two characters were converted separately,
// "c\r\nd" would gain an empty line and every later line number would shift.
TEST(ParserText, LineEndsOfEveryKindBecomeCrLf) {
    EXPECT_EQ(normaliseLineEnds("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(normaliseLineEnds("\n\n"), "\r\n\r\n");
    EXPECT_EQ(normaliseLineEnds("\r\r\n"), "\r\n\r\n"); // a lone CR, then a CR LF
    EXPECT_EQ(normaliseLineEnds("plain"), "plain");
    EXPECT_EQ(normaliseLineEnds(""), "");
}

// numberValue accepts a text only as a whole and otherwise returns no value, while
// leadingNumberValue reads as far as the number goes and gives 0 when there is none: "12#" is no
// number to the first and 12 to the second.
TEST(ParserText, NumbersReadCompletelyAndRoundHalvesToEven) {
    struct Case {
        const char* text;
        bool isNumber;
        double value;
    };
    // The rejected rows include forms that strtod would read in full, "inf" and "0x10", and
    // exponents that lack digits on one side, "e3" and "1e". The 0 in those rows is a filler that
    // is not compared.
    const Case cases[] = {
        {"12", true, 12},    {"-3", true, -3},  {"+4", true, 4},   {"2.5", true, 2.5},
        {"1e3", true, 1000}, {".5", true, 0.5}, {"12a", false, 0}, {"", false, 0},
        {"e3", false, 0},    {"1e", false, 0},  {"inf", false, 0}, {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = numberValue(c.text);
        EXPECT_EQ(value.has_value(), c.isNumber);
        if (value) {
            EXPECT_DOUBLE_EQ(*value, c.value);
        }
    }
    EXPECT_DOUBLE_EQ(leadingNumberValue("12#"), 12);
    EXPECT_DOUBLE_EQ(leadingNumberValue("3%"), 3);
    EXPECT_DOUBLE_EQ(leadingNumberValue("x3"), 0);

    // Exact halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4. Adding a half
    // and truncating would give 3 for the first.
    EXPECT_EQ(toField(2.5), 2);
    EXPECT_EQ(toField(3.5), 4);
    EXPECT_EQ(toField(-2.5), -2);
    EXPECT_EQ(toField(2.4999), 2);
    // 1e20 lies beyond even a 64-bit integer (about 9.2e18). Converting such a double to an
    // integer type is undefined in C++, so the range must be checked before the conversion.
    EXPECT_THROW(toField(1e20), std::overflow_error);
    // Three is a minimum width: 7 is padded to "007", but 1234 keeps all four digits.
    EXPECT_EQ(threeDigits(7), "007");
    EXPECT_EQ(threeDigits(123), "123");
    EXPECT_EQ(threeDigits(1234), "1234");
}

// An empty text counts as a failure: it shows a message, sets abortParse and clears busy. The size
// is asserted first because the following lines index shown[0].
TEST_F(ParserDriver, EmptyTextIsNothingToRing) {
    parser.parseComposition("");
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].message, "No Composition to Ring");
    EXPECT_EQ(sink.shown[0].kind, ErrorKind::Generation);
    EXPECT_EQ(sink.shown[0].title, "Composition Generation Error");
    EXPECT_TRUE(errors.abortParse);
    EXPECT_FALSE(model.busy);
}

// In contrast to the empty text, a text of blanks is a valid composition without words. It gives
// no message, and the stage stays 0 because no word sets it.
TEST_F(ParserDriver, SpacesAndLineBreaksOnlyLeaveAnEmptyModel) {
    parser.parseComposition("   \r\n \r\n\r\n  ");
    expectClean();
    EXPECT_TRUE(model.busy); // the engine clears it
    EXPECT_EQ(model.stage, 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(splices().empty());
    // The count includes entry 0, so 1 means that no part end was read. The limit tests below
    // subtract 1 for the same reason.
    EXPECT_EQ(model.partEnds.count, 1);
}

TEST_F(ParserDriver, AnUnclaimedWordStopsTheParseWithOneMessage) {
    parseLines({"major cambridge", "H", "- foo -"});
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].message, "foo has not been recognised");
    EXPECT_EQ(sink.shown[0].kind, ErrorKind::Generation);
    EXPECT_TRUE(errors.abortParse);
    EXPECT_FALSE(model.busy);
    // The model stays as it was at the stop: the call before the word, not the one after.
    EXPECT_EQ(calls(), (std::vector<std::string>{"OLB007"}));
}

// The flag is set by hand to stand for an earlier failed parse. Many tests here reuse one parser
// after a failure, so a flag left over would make their next expectClean fail.
TEST_F(ParserDriver, ASuccessfulParseClearsAnEarlierAbortAndLeavesBusySet) {
    errors.abortParse = true;
    parseLines({"major cambridge"});
    expectClean();
    EXPECT_TRUE(model.busy);
}

TEST_F(ParserDriver, EveryRunOfSpacesCountsInTheColumn) {
    // "W", two spaces, "H": the empty entry moves H to column 4 (not 3).
    parseLines({"major cambridge", "W  H", "   -"});
    expectClean();
    // Headings are numbered from 1, and characterColumn is one-based too, so it can be compared
    // directly with the column of a word on a calling line.
    EXPECT_EQ(model.headingColumns.at(1).characterColumn, 1);
    EXPECT_EQ(model.headingColumns.at(2).characterColumn, 4);
    EXPECT_EQ(calls(), (std::vector<std::string>{"OLB007"})); // column 4 is under H
}

TEST_F(ParserDriver, ClaimedWordsKnowWhereTheyStandAndWhetherTheyAreCalling) {
    // Two spaces before "bob=14" and between W and H: the columns count them. The method's
    // two-word name is one claim that runs to the end of "norwich".
    parseLines({"major  bob=14", "double norwich ; the method", "W  H", "-  2"});
    expectClean();
    // The three numbers of a position are line, column and length, with line and column counted
    // from 1. "bob=14" follows "major" and two spaces, 7 characters, so it is {1, 8, 6}.
    struct Expected {
        std::string word;
        WordPosition at;
        bool calling;
    };
    const std::vector<Expected> expected = {
        {"major", {1, 1, 5}, false},   {"bob=14", {1, 8, 6}, false}, {";", {2, 16, 1}, false},
        {"double", {2, 1, 14}, false}, {"W", {3, 1, 1}, true},       {"H", {3, 4, 1}, true},
        {"-", {4, 1, 1}, true},        {"2", {4, 4, 1}, true},
    };
    // The sizes must agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(parser.claimedWords().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ClaimedWord& w = parser.claimedWords()[i];
        SCOPED_TRACE(w.word);
        EXPECT_EQ(w.word, expected[i].word);
        EXPECT_EQ(w.at, expected[i].at);
        EXPECT_EQ(w.calling, expected[i].calling);
    }

    // The text without its calling: the heading and calling lines go, the rest stands as it
    // was, the remark and the blanks inside a line included.
    std::vector<WordPosition> calling;
    for (const ClaimedWord& w : parser.claimedWords())
        if (w.calling) calling.push_back(w.at);
    // The text ends its lines with LF although parseLines joined them with CR LF. Positions count
    // lines and columns, not offsets into the text, so they fit both forms; the result comes back
    // with CR LF.
    const std::string text = "major  bob=14\ndouble norwich ; the method\nW  H\n-  2\n";
    EXPECT_EQ(textWithoutWords(text, calling), "major  bob=14\r\ndouble norwich ; the method\r\n");
    // A line keeps what is left of it, without the blanks the words leave at its end; a line
    // that was empty to begin with stays.
    EXPECT_EQ(textWithoutWords("\r\nCambridge W H\r\nW  H", {{2, 11, 1}, {2, 13, 1}, {3, 1, 4}}),
              "\r\nCambridge");
    // Each line here loses everything it had, so the lines go together with their break and the
    // result is empty. The last position, of length 3, covers both dashes and the blank between
    // them in one claim.
    EXPECT_EQ(textWithoutWords("W B H\r\n- -", {{1, 1, 1}, {1, 3, 1}, {1, 5, 1}, {2, 1, 3}}), "");
    // Positions outside the text change nothing.
    EXPECT_EQ(textWithoutWords("major", {{2, 1, 3}, {1, 9, 2}, {0, 1, 1}}), "major");
}

// The text after the semicolon holds a stage, a call definition and the unreadable "%%%". If
// either pass looked at it, the stage would change, a call would be pending or the parse would
// stop with a message.
TEST_F(ParserDriver, ARemarkHidesTheRestOfItsLineInBothPasses) {
    parseLines({"major ; royal cambridge bob=12 %%%", "cambridge"});
    expectClean();
    EXPECT_EQ(model.stage, 8);            // "royal" after the remark is no stage
    EXPECT_EQ(model.callsPending, false); // "bob=12" is no call definition
    EXPECT_EQ(model.currentMethod, 1);    // only line 2 selects Cambridge
    // The remark gives a single claim, for its semicolon. The words behind it are neither claimed
    // nor reported as not recognised.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"Gbellsin", "Grem", "Gmethod"}));
}

// A first word whose partner stands on the next line must be reported itself, not joined with it
// across the break. The last part of the test shows that the same two words on one line are
// accepted.
TEST_F(ParserDriver, WordsThatBelongTogetherMustShareALine) {
    struct Case {
        std::vector<std::string_view> lines;
        const char* message;
    };
    const Case cases[] = {
        {{"minor double", "oxford"}, "double has not been recognised"},
        {{"major cambridge half", "lead"}, "half has not been recognised"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The sink collects messages across parses, so it is emptied before each case; otherwise a
        // message from the case before could be taken for this one.
        sink.shown.clear();
        std::string text;
        for (const auto line : c.lines) text += std::string(line) + "\n";
        parser.parseComposition(text);
        EXPECT_EQ(message(), c.message);
    }
    sink.shown.clear();
    parseLines({"minor double oxford"});
    expectClean();
    EXPECT_EQ(model.methodTitle, "Double Oxford");
}

TEST_F(ParserDriver, AWordListEndingInASpaceLeavesTheNextLineAlone) {
    // "in parts " ends in a space: the list of parts is an empty entry of the line, which a
    // recogniser may read, but no word. The bob on the next line used to be taken with it
    // (claimed as the definition's fourth word), and rang no call.
    parseLines({"major", "cambridge", "omit() in parts ", "-"});
    expectClean();
    // The calls are copied out because the next parse resets the model and fills callList again.
    const std::vector<std::string> withList = calls();
    parseLines({"major", "cambridge", "-"});
    expectClean();
    EXPECT_EQ(withList, calls());
    // Without this check, two parses that both rang nothing would satisfy the comparison above.
    EXPECT_FALSE(withList.empty());
}

TEST_F(ParserDriver, AClaimSpansTheEntriesItsRecogniserRead) {
    // "b*=w in part  minor": the swapped calls take four entries, the fourth (their parts)
    // the empty one between the two spaces. "minor" is the next word (it sets the stage), so
    // the claim must end at "part": a text without the claim (an inherited opening's, in
    // every touch the generator lists) kept the stage's word out, and rang Major.
    parseLines({"major cambridge", "b*=w in part  minor"});
    expectClean();
    EXPECT_EQ(model.stage, 6);
    // The claim is searched by kind, since its place in the list depends on the order of claiming.
    // The assertion after it must stay ahead of the dereference, as a missing claim gives the end
    // iterator.
    const auto swap = std::find_if(parser.claimedWords().begin(), parser.claimedWords().end(),
                                   [](const ClaimedWord& w) { return w.kind == "Gswapcalls"; });
    ASSERT_NE(swap, parser.claimedWords().end());
    // "b*=w in part" is 4 + 1 + 2 + 1 + 4 = 12 characters. A claim that also took the empty fourth
    // entry would be longer and reach towards "minor". When the claim is cut out, the blanks left
    // before "minor" go too.
    EXPECT_EQ(swap->at, (WordPosition{2, 1, 12}));
    EXPECT_EQ(textWithoutWords("major cambridge\nb*=w in part  minor\n", {swap->at}),
              "major cambridge\r\nminor\r\n");
}

TEST_F(ParserDriver, LineEndsOfEveryKindGiveTheSameModel) {
    const std::string lines[] = {"major cambridge ; a remark", "W B H", "-   s", "  - 15738264",
                                 "s5,8 home"};
    std::vector<std::vector<std::string>> results;
    for (const std::string_view end : {"\r\n", "\n", "\r"}) {
        std::string text;
        for (const auto& line : lines) text += line + std::string(end);
        parser.parseComposition(text);
        expectClean();
        // Calls, part ends, the last kind and the number of claims go into one list, so that a
        // single comparison per line end covers them all.
        auto all = calls();
        for (const auto& p : partEnds()) all.push_back(p);
        all.push_back(parser.lastWordKind());
        all.push_back(std::to_string(parser.claimedWords().size()));
        results.push_back(all);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
    // Equality alone would also hold for three equally wrong results, so the first call is pinned.
    // The dash in column 1 stands under W and gives OLB008, where a dash under H gives OLB007 in
    // the tests above.
    EXPECT_EQ(results[0][0], "OLB008");
}

// The kind of a word depends on what came before it, so each case brings its own context: "type=b"
// differs between major and royal, "-" differs with and without a heading, and "cambridge" changes
// kind once "spliced" has been read.
TEST_F(ParserDriver, KindTextsOfTheRecognisers) {
    struct Case {
        std::vector<std::string_view> lines;
        const char* word;
        const char* kind;
    };
    // The word column holds the first word of a claim, so "half lead" is looked up as "half" and
    // "obs=part ends" as "obs=part". Where a word is claimed twice, as "A" is in the case with two
    // lines of it, kindOf returns the later claim, here Gdobar after Gbarlbl.
    const Case cases[] = {
        {{"major"}, "major", "Gbellsin"},
        {{"major surprise"}, "surprise", "Gtype"},
        {{"major spliced"}, "spliced", "Gcontrol Spliced"},
        {{"major halflead"}, "halflead", "Gcontrol Hls"},
        {{"major half lead"}, "half", "Gcontrol hls"},
        {{"major no repeat"}, "no", "Gcontrol No Repeat"},
        {{"major repeat"}, "repeat", "Gcontrol Repeat"},
        {{"major fuzzyped2"}, "fuzzyped2", "Gcontrol Fuzzy PED2"},
        {{"major fuzzyped3"}, "fuzzyped3", "Gcontrol Fuzzy PED3"},
        {{"major snap start"}, "snap", "Gcontrol Snap Start"},
        {{"major obs=part ends"}, "obs=part", "Gequcontrol part ends"},
        {{"major obs=part"}, "obs=part", "Gequcontrol part"},
        {{"major obs=7"}, "obs=7", "Gequcontrol Bell Obs"},
        {{"major start=4"}, "start=4", "Gequcontrol Start"},
        {{"major start=call"}, "start=call", "Gequcontrol Startiscall"},
        {{"major lpc=3"}, "lpc=3", "Gequcontrol lpc"},
        {{"major maxchanges=100"}, "maxchanges=100", "Gequcontrol maxch"},
        {{"major begin=x1x"}, "begin=x1x", "Gequcontrol begin"},
        {{"major blocks=2"}, "blocks=2", "Gequcontrol RBlocks"},
        {{"major finishrow=13572468"}, "finishrow=13572468", "Gequcontrol FinishRow"},
        {{"major startrow=13572468"}, "startrow=13572468", "Gequcontrol StartRow"},
        {{"major cpl=30"}, "cpl=30", "Gequcontrol CPL"},
        {{"major type=b"}, "type=b", "Gequcontrol Type"},
        {{"major type=x"}, "type=x", "Gequcontrol Type=Rq"},
        {{"royal type=b"}, "type=b", "Gequcontrol Type=Junk"},
        {{"major bob=14"}, "bob=14", "Gldequ"},
        {{"major ; x"}, ";", "Grem"},
        {{"major foo=x1x1x"}, "foo=x1x1x", "Gmethoddef"},
        {{"major A=-s"}, "A=-s", "Gmacdef"},
        {{"major F=home,5"}, "F=home,5", "Gfixeddef"},
        {{"major omit() in parts 2"}, "omit()", "Gomitdata"},
        {{"major b*=s in parts 2"}, "b*=s", "Gswapcalls"},
        {{"major cambridge"}, "cambridge", "Gmethod"},
        {{"major cambridge", "W/H"}, "W/H", "Gcolumnheads Alpha Alpha"},
        {{"major cambridge", "W/4%"}, "W/4%", "Gcolumnheads Alpha Numeric"},
        {{"major cambridge", "3"}, "3", "Gcolumnheads Numeric"},
        {{"triples stedman", "S"}, "S", "Gcolumnheads Stedman"},
        {{"major cambridge A=-", "A"}, "A", "Gdomac"},
        {{"major cambridge ins=home", "ins"}, "ins", "Gdofixed"},
        {{"major cambridge", "| A"}, "|", "Gbar"},
        {{"major cambridge", "| A"}, "A", "Gbarlbl"},
        {{"major cambridge", "| A", "A"}, "A", "Gdobar"},
        {{"major cambridge", "-"}, "-", "Gcalls hrc"},
        {{"major cambridge", "H", "-"}, "-", "Gcalls"},
        {{"major cambridge", "15738264", "s 13527486 3"}, "3", "Ghrc Number"},
        {{"major cambridge", "home"}, "home", "Ginsertedcalls"},
        {{"major cambridge", "s5,8"}, "s5,8", "Gcount"},
        {{"major spliced", "cambridge X3"}, "X3", "Gsplex"},
        {{"major cambridge", "( )"}, "(", "Gomits"},
        {{"major spliced", "cambridge"}, "cambridge", "Gsplices"},
        {{"major", "CY"}, "CY", "Gsplabr"},
        {{"major cambridge", "13527486"}, "13527486", "Gpeddat"},
        {{"maximus plain"}, "plain", "GBigmethod Plain 12"},
        {{"maximus little"}, "little", "GBigmethod Little 12"},
        {{"thirteen grandsire"}, "grandsire", "GBigmethod Grandsire 13"},
        {{"thirteen erin"}, "erin", "GBigmethod Erin 13"},
        {{"thirteen stedman"}, "stedman", "GBigmethod Stedman 13"},
        {{"triples stedman", "start 4th row of quick six"}, "start", "Gstedmanstart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        sink.shown.clear();
        // The text is joined by hand because parseLines takes an initializer_list, which cannot be
        // made from the vector of a case.
        std::string text;
        for (const auto line : c.lines) text += std::string(line) + "\r\n";
        parser.parseComposition(text);
        expectClean();
        EXPECT_EQ(kindOf(c.word), c.kind);
    }
}

// The options are set before the parse because the reset at its start copies them into the model.
// The second half then checks that this reset also undoes what a composition wrote.
TEST_F(ParserDriver, ResetTakesTheRingingOptionsAndRestoresTheMethodTable) {
    settings.RepeatComposition = false;
    settings.MaxLength = 1234;
    settings.ExtraRoundBlocks = 3;
    // This composition is meant to leave traces in many tables: a call definition, leads per
    // course, a macro, a fixed definition, a heading, a labelled bar block, a part end and calls.
    // A new table in the model needs a trace here and a check below.
    parseLines({"major bob=1258 cambridge lpc=5 A=-- tag=home", "H", "s | L", "15738264 A"});
    expectClean();
    EXPECT_FALSE(model.repeatCalling);
    EXPECT_EQ(model.maxChanges, 1234);
    EXPECT_EQ(model.roundBlocks, 3);
    EXPECT_EQ(model.methods[1].leadsPerCourse, 5);
    // Definitions in the text change the model's own method records, here element 340 of record 1.
    // If the reset did not restore them, the next composition would start from the altered method.
    EXPECT_NE(model.methods[1].changes.at(340), builtInMethods()[1].changes.at(340));

    // The next parse starts from nothing that the first one wrote.
    parseLines({"major plain"});
    expectClean();
    EXPECT_EQ(model.methods[1], builtInMethods()[1]);
    // With no method defined, the count stands at the first free record. The limit test below
    // gives the number: 201 after 138 definitions, so 63 at the start.
    EXPECT_EQ(model.methodCount, kFirstCompositionRecord);
    EXPECT_EQ(model.macroCount, 0);
    EXPECT_EQ(model.fixedDefinitionCount, 0);
    // Like the part ends, the blocks and headings are counted from 1 when there are none, whereas
    // the macro and fixed definition counts start at 0.
    EXPECT_EQ(model.blockCount, 1);
    EXPECT_EQ(model.barBlocks.at(1).state, 0);
    EXPECT_EQ(model.headingCount, 1);
    EXPECT_EQ(model.headingColumns.at(1).characterColumn, 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(model.partEnds.count, 1);
    EXPECT_TRUE(model.partEnds.at(0).empty());
    EXPECT_EQ(model.leadsPerCourse, 7); // the stage's, nothing kept from lpc=5
    EXPECT_EQ(model.methods[41].leadsPerCourse, 7);
    // The expected shifts come from resetCallShifts itself, so the test compares with its defaults
    // without repeating their values.
    CallShifts defaults;
    resetCallShifts(defaults);
    EXPECT_EQ(model.callShift, defaults);
}

// While generating is set, the limit already in the model wins over MaxLength. The same text is
// parsed again with the flag cleared, so the change from 40320 to 100 can come only from the flag.
TEST_F(ParserDriver, AGeneratorParseKeepsItsMaximumLength) {
    model.generating = true;
    model.maxChanges = 40320;
    settings.MaxLength = 100;
    parseLines({"minor plain"});
    expectClean();
    EXPECT_EQ(model.maxChanges, 40320);
    model.generating = false;
    parseLines({"minor plain"});
    EXPECT_EQ(model.maxChanges, 100);
}

// --- limits -------------------------------------------------------------------------------------

std::string repeated(std::string_view piece, int times, std::string_view separator = "") {
    std::string out;
    for (int k = 0; k < times; ++k) {
        // The separator goes between the pieces and not after the last one, so that no trailing
        // space adds an empty entry to the line: three "H" with a space give "H H H". Zero times
        // gives an empty text.
        if (k > 0) out += separator;
        out += piece;
    }
    return out;
}

TEST_F(ParserDriver, CallListLimitOneBelowAtAndAbove) {
    // A macro used without headings writes one code per call, nothing else.
    for (const int n : {999, 1000, 1001}) {
        SCOPED_TRACE(n);
        sink.shown.clear();
        // The calls are packed into one macro word, so the whole text has four words and stays far
        // from the word limit, which would otherwise stop the parse first.
        parseLines({"major cambridge", "A=" + repeated("-", n), "A"});
        if (n <= 1000) {
            expectClean();
            // Entry 0 is in the count but holds no call, hence the subtraction: a full list of
            // 1000 calls has a count of 1001.
            EXPECT_EQ(model.callList.count - 1, n);
        } else {
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_EQ(sink.shown[0].kind, ErrorKind::Ringing);
            EXPECT_EQ(messageFirstLine(), "Too many calls in the composition");
            EXPECT_NE(message().find("1000"), std::string::npos) << message();
            EXPECT_FALSE(model.busy);
        }
    }
}

TEST_F(ParserDriver, PartEndLimitOneBelowAtAndAbove) {
    for (const int n : {499, 500, 501}) {
        SCOPED_TRACE(n);
        sink.shown.clear();
        // Every row is a word of its own, but 501 of them and the two words before make 503, well
        // below the limit of 1000 words. The part ends are therefore what runs out.
        parseLines({"major cambridge", repeated("13527486", n, " ")});
        if (n <= 500) {
            expectClean();
            EXPECT_EQ(model.partEnds.count - 1, n);
        } else {
            EXPECT_EQ(messageFirstLine(), "Too many part ends in the composition");
        }
    }
}

TEST_F(ParserDriver, SpliceLimitOneBelowAtAndAbove) {
    for (const int n : {299, 300, 301}) {
        SCOPED_TRACE(n);
        sink.shown.clear();
        // The letters form one word, and each letter makes one splice, so the number of splices
        // grows while the number of words stays at two.
        parseLines({"major", repeated("C", n)});
        if (n <= 300) {
            expectClean();
            EXPECT_EQ(model.spliceList.count - 1, n);
        } else {
            EXPECT_EQ(messageFirstLine(), "Too many splices in the composition");
        }
    }
}

// Words behind a remark count towards the limit although they are not read as composition. For n =
// 1001 the text has three words and 998 more of remark, and the parse stops.
TEST_F(ParserDriver, WordLimitOneBelowAtAndAbove) {
    for (const int n : {999, 1000, 1001}) {
        SCOPED_TRACE(n);
        sink.shown.clear();
        // "major", "cambridge", ";" and then n - 3 words of remark.
        parseLines({"major cambridge ; " + repeated("x", n - 3, " ")});
        if (n <= 1000) {
            expectClean();
        } else {
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_EQ(messageFirstLine(), "Too many words in composition");
        }
    }
}

TEST_F(ParserDriver, MethodRecordLimit) {
    // Records 63 to 200 hold 138 defined methods; the 139th has no record.
    for (const int n : {138, 139}) {
        SCOPED_TRACE(n);
        sink.shown.clear();
        std::string line = "major";
        // Each definition needs its own name, m1, m2 and so on, and a short valid notation, so
        // that nothing but the number of records can stop the parse.
        for (int k = 1; k <= n; ++k) line += " m" + std::to_string(k) + "=x1x1x";
        parseLines({line});
        if (n == 138) {
            expectClean();
            // The count is the next free record, one past the last: 63 + 138 = 201.
            EXPECT_EQ(model.methodCount, 201);
        } else {
            EXPECT_EQ(messageFirstLine(), "Too many methods in the composition");
        }
    }
}

TEST_F(ParserDriver, HeadingLimitHasNoLimitTextOfItsOwn) {
    for (const int n : {19, 20}) {
        SCOPED_TRACE(n);
        sink.shown.clear();
        parseLines({"major cambridge", repeated("H", n, " ")});
        if (n == 19) {
            expectClean();
            EXPECT_EQ(model.headingCount, 20);
            // The entry after the last heading is filled too, with column 100. It is no heading of
            // the text: with single spaces between them, the nineteenth stands at column 1 + 2 ×
            // 18 = 37.
            EXPECT_EQ(model.headingColumns.at(20).characterColumn, 100);
        } else {
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_EQ(sink.shown[0].kind, ErrorKind::Ringing);
            // This table has no sentence of its own, so the first line of the message is empty,
            // but the limit of 19 still appears further on.
            EXPECT_EQ(messageFirstLine(), "");
            EXPECT_NE(message().find("19"), std::string::npos) << message();
        }
    }
}

TEST_F(ParserDriver, TheLastFullTableNamesTheLimit) {
    // Ten bar blocks and a full calling list: the bar blocks come last in the order.
    parseLines({"major cambridge", repeated("|", 10, " "), "A=" + repeated("-", 1001), "A"});
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(messageFirstLine(), "Too many bar blocks in the composition");
}

// 1e20 is a valid number and passes as one; it fails because it does not fit an integer field. No
// table is full, so the limit line stays empty and the reason follows after it.
TEST_F(ParserDriver, ANumberTooLargeForItsFieldStopsTheParse) {
    parseLines({"major cambridge lpc=1e20"});
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, ErrorKind::Ringing);
    EXPECT_EQ(messageFirstLine(), "");
    EXPECT_NE(message().find("too large"), std::string::npos) << message();
}

// Macros and fixed definitions have separate counts, each with room for 20, but share one message.
// That message is compared as a whole, since it has no limit line in front of it.
TEST_F(ParserDriver, MacroAndFixedDefinitionLimits) {
    for (const bool fixed : {false, true}) {
        for (const int n : {20, 21}) {
            SCOPED_TRACE(std::string(fixed ? "fixed " : "macro ") + std::to_string(n));
            sink.shown.clear();
            std::string line = "major cambridge";
            for (int k = 1; k <= n; ++k)
                line += " q" + std::to_string(k) + (fixed ? "=home" : "=-");
            parseLines({line});
            if (n == 20) {
                expectClean();
                EXPECT_EQ(fixed ? model.fixedDefinitionCount : model.macroCount, 20);
            } else {
                ASSERT_EQ(sink.shown.size(), 1u);
                EXPECT_EQ(message(), "Too many Macros defined");
                EXPECT_EQ(sink.shown[0].kind, ErrorKind::Ringing);
            }
        }
    }
}

// The 222 changes fit by themselves, but the array has 441 elements, 0 to 440. Mirrored, even with
// the middle change counted once, they need 2 × 222 − 1 = 443, so the bound has to hold while the
// second half is written as well.
TEST_F(ParserDriver, AChangeArrayOverflowStopsTheParse) {
    // A half lead of 222 changes would mirror past element 440.
    parseLines({"major long=" + repeated("x", 222)});
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(message().find("440"), std::string::npos) << message();
}

} // namespace
} // namespace tollmarch
