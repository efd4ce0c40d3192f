// Calls: column headings, call symbols, positions, lead numbers, macros, fixed definitions,
// part ends and the codes the end of a line implies.
#include "ParserTestFixture.h"

namespace tollmarch {
namespace {

using ParserCalls = ParserFixture;
using Codes = std::vector<std::string>;

// One composition and the complete list of codes it must give, in order, so a surplus code fails
// as well. In a call code the first letter tells how the call was placed: O by position, L by lead
// number, S at the next lead end. The second is the point in the method: L lead end, H half lead,
// S or Q a slow or quick six. The third is the call, and the digits are the place or the lead.
struct CallingCase {
    const char* name;
    std::vector<std::string> lines;
    Codes calls;
};

// Runs table cases through the fixture's one parser and model, so each parse has to replace what
// the case before it left behind.
class ParserCallingTable : public ParserFixture {
protected:
    void check(const CallingCase& c) {
        SCOPED_TRACE(c.name);
        // Messages pile up in the sink across parses; without this, one failing case would make
        // the later ones fail too.
        sink.shown.clear();
        std::string text;
        for (const auto& line : c.lines) text += line + "\r\n";
        parser.parseComposition(text);
        expectClean();
        EXPECT_EQ(calls(), c.calls);
    }
};

TEST_F(ParserCallingTable, CallsUnderColumnHeadings) {
    const std::string cambridge = "major surprise cambridge";
    // Calls are matched to headings by text column: in "W B H" the headings stand in columns 1, 3
    // and 5, so the dashes of "-   -" fall under W and H. A heading names the place after the
    // call, while the code keeps the place before it. Under 5ths a bob 14 gives 006, since it
    // brings the bell in 6ths down to 5ths. A lead number such as 9, past the plain course, is
    // wrapped in CCI000 and CCR000.
    const CallingCase cases[] = {
        // The bob 14 takes the bell in 8ths to 7ths (Wrong) and the one in 7ths to 8ths
        // (Home); the code records the place before the call.
        {"worked example", {cambridge, "W B H", "-   -"}, {"OLB008", "OLB007"}},
        {"a single at Home", {cambridge, "W B H", "-   s"}, {"OLB008", "OLS007"}},
        {"places up to 3rds are not converted", {cambridge, "B I", "- s"}, {"OLB002", "OLS003"}},
        {"a place above 3rds is", {cambridge, "5ths 6ths", "-    -"}, {"OLB006", "OLB005"}},
        {"2 calls twice", {cambridge, "H", "2"}, {"OLB007", "OLB007"}},
        {"5 calls five times", {cambridge, "M", "5"}, Codes(5, "OLB005")},
        {"every call letter",
         {cambridge, "H", "p", "e", "w", "y", "z", "x", "bb"},
         {"OLP007", "OLE007", "OLW007", "OLY007", "OLZ007", "OLB007", "OLB007", "OLB007"}},
        {"a swappable call",
         {cambridge, "H", "s*", "x*"},
         {"CSC000", "OLS007", "CSC000", "OLX007"}},
        {"lead-number headings", {cambridge, "1 2 3", "  -"}, {"LLB002"}},
        {"a lead number past the course runs the count on",
         {cambridge, "3 9", "  s"},
         {"CCI000", "LLS009", "CCR000"}},
        {"numbers among letters are places", {cambridge, "5 H", "-"}, {"OLB006"}},
        {"a # keeps a lead number among letters", {cambridge, "5# H", "-"}, {"LLB005"}},
        {"a % without half-lead calls is a place among letters",
         {cambridge, "5% H", "-"},
         {"OLB006"}},
        {"two headings in a column",
         {cambridge, "W/H", "-", "s"},
         {"OLB008", "OLB007", "OLS008", "OLS007"}},
        {"ss calls once at each of two headings", {cambridge, "W/H", "ss"}, {"OLS008", "OLS007"}},
        {"ss calls twice under one heading", {cambridge, "H", "ss"}, {"OLS007", "OLS007"}},
        {"a column spans up to the next heading",
         {cambridge, "W   H", "  -  -"},
         {"OLB008", "OLB007"}},
        {"a lone call outside every column calls the next lead end",
         {cambridge, "  H", "s"},
         {"SLS001"}},
        // With a 1458 single the bells in 2nds and 3rds cross at a single.
        {"a single in 3rds under a first heading is not converted",
         {"major single=1458 cambridge", "I", "s"},
         {"OLS003"}},
        {"a second heading's place always is",
         {"major single=1458 cambridge", "B/I", "s"},
         {"OLS002", "OLS002"}},
        {"a macro converts a single's place under any heading",
         {"major single=1458 cambridge", "A=s", "I", "A"},
         {"OLS002"}},
        {"a single called by position in 3rds is not converted",
         {"major single=1458 cambridge", "si s4ths"},
         {"OLS003", "OLS004"}},
        {"Stedman headings call at slow and quick sixes",
         {"triples stedman", "S H", "- -"},
         {"OSB004", "OQB002", "OSB002", "OQB001"}},
    };
    for (const auto& c : cases) check(c);
}

// The same heading "5%" is parsed twice, and only the halflead word before it makes the
// difference: with it the call point is the half lead, without it the lead end.
TEST_F(ParserCalls, HalfLeadHeadingsNeedHalfLeadCalls) {
    parseLines({"major halflead", "cambridge", "5%"});
    expectClean();
    EXPECT_EQ(model.headingColumns.at(1).headings[0].callPoint, 'H');
    EXPECT_EQ(model.headingColumns.at(1).headings[0].kind, 2);
    parseLines({"major cambridge", "5%"});
    EXPECT_EQ(model.headingColumns.at(1).headings[0].callPoint, 'L');
}

TEST_F(ParserCalls, HeadingsEndWithTheirLine) {
    // After the heading line a number is no heading: under a column it is a call.
    parseLines({"major cambridge", "H", "3"});
    expectClean();
    // The count is one more than the number of headings, as columns are numbered from 1; a single
    // heading gives 2.
    EXPECT_EQ(model.headingCount, 2);
    EXPECT_EQ(calls(), (Codes(3, "OLB007")));
    // "2" outside every column is no call symbol; it is read as a lead number instead.
    parseLines({"major cambridge", "   H", "2"});
    expectClean();
    EXPECT_EQ(kindOf("2"), "Gcount");
    // H stands in column 4 and the 2 in column 1, so no heading claims the number and it becomes a
    // bob at lead 2.
    EXPECT_EQ(calls(), (Codes{"CNP000", "LLB002"}));
}

// The heading count stays at 1, its value when there are no headings. In "B/Q" the B would do by
// itself, but one unknown half refuses the whole word.
TEST_F(ParserCalls, NotHeadings) {
    for (const char* word : {"0", "100", "B/Q"}) {
        SCOPED_TRACE(word);
        parseLines({"major cambridge", word});
        EXPECT_EQ(model.headingCount, 1);
    }
}

// Without headings a line may hold one lone call, and a part end may follow it but not come before
// it. A lead number later in the line takes the lone call over: "s 13527486 3" gives LLS003 and no
// SLS001.
TEST(ParserCallSymbolsAlone, LoneCallsAndPartEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Codes calls;
        const char* error;
    };
    // When a word is refused, the codes of earlier lines stay but none of its own line are kept:
    // "- s" leaves an empty list although the dash could be read.
    const Case cases[] = {
        {"a lone s", {"major cambridge", "s"}, {"SLS001"}, ""},
        {"a lone call and a part end", {"major cambridge", "- 13527486"}, {"SLB001", "CWA000"}, ""},
        {"a second lone call in the line",
         {"major cambridge", "- s"},
         {},
         "s has not been recognised"},
        {"2 alone is a lead number",
         {"major cambridge", "15738264", "2"},
         {"CWA000", "CNP000", "LLB002"},
         ""},
        {"a call after a part end in the line",
         {"major cambridge", "15738264", "13527486 -"},
         {"CWA000"},
         "- has not been recognised"},
        {"a lead number after a lone call and a part end",
         {"major cambridge", "15738264", "s 13527486 3"},
         {"CWA000", "LLS003", "CWA000"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser is given only the text later on and works on the objects passed here, so they
        // are declared before it and outlive it.
        const auto model = std::make_unique<CompositionModel>();
        Settings settings;
        RecordingErrorSink sink;
        ErrorReporter errors{sink};
        Parser parser{*model, parserTestTables(), settings, errors};
        std::string text;
        // A bare line feed ends a line just as the carriage return and line feed of the other
        // tests do.
        for (const auto& line : c.lines) text += line + "\n";
        parser.parseComposition(text);
        EXPECT_EQ(model->callList.entries(), c.calls);
        EXPECT_EQ(sink.shown.empty() ? "" : sink.shown.back().message, c.error);
    }
}

TEST_F(ParserCallingTable, PositionAndLeadNumberCalls) {
    const std::string cambridge = "major cambridge";
    // A letter counts only for its own item, and an item without one is a bob: "s5,7" is a single
    // at 5 and a bob at 7. The list starts with CNP000 while its leads lie within the course. Lead
    // 9 of Cambridge Major lies past it, so CCI000 and CCR000 enclose the calls instead; with
    // lpc=20 lead 12 is within the course again.
    const CallingCase cases[] = {
        {"position words",
         {cambridge, "home wrong middle before in Fourths"},
         {"OLB007", "OLB008", "OLB005", "OLB002", "OLB003", "OLB004"}},
        {"a call letter and a position",
         {cambridge, "sh sHome s4ths wm xi"},
         {"OLS007", "OLS007", "OLS004", "OLW005", "OLX003"}},
        {"lead numbers", {cambridge, "s5,7"}, {"CNP000", "LLS005", "LLB007"}},
        {"a lead past the course", {cambridge, "b3,9"}, {"CCI000", "LLB003", "LLB009", "CCR000"}},
        {"half leads and letters after the number",
         {cambridge, "5%s,6p,x7"},
         {"CNP000", "LHS005", "LLP006", "LLX007"}},
        {"items need no comma", {cambridge, "5s6"}, {"CNP000", "LLS005", "LLB006"}},
        {"a trailing comma", {cambridge, "4,"}, {"CNP000", "LLB004"}},
        {"lead 0 written as 0", {cambridge, "s0"}, {"CNP000", "LLS000"}},
        {"a long course",
         {"major lpc=20 cambridge", "s5,8,12"},
         {"CNP000", "LLS005", "LLB008", "LLB012"}},
    };
    for (const auto& c : cases) check(c);
}

TEST_F(ParserCalls, LeadNumberCallsThatAreNotCalls) {
    for (const char* word : {"5e3", "s100", "s", "e5,e6", "99999"}) {
        SCOPED_TRACE(word);
        sink.shown.clear();
        // The dash in front uses up the line's one lone call. Without it the word "s" would be
        // accepted as a lone call itself.
        parseLines({"major cambridge", std::string("- ") + word});
        EXPECT_EQ(message(), std::string(word) + " has not been recognised");
    }
}

TEST_F(ParserCallingTable, Macros) {
    const std::string cambridge = "major cambridge";
    // Each use of a macro spells out its calls in order. Under W/H they take the headings in turn,
    // so "-s-" calls at W, H and W. Past the course every call gets its own CCI000, but one CCR000
    // closes them all. Without headings the codes end in 000, where a lone call has 001.
    const CallingCase cases[] = {
        {"alternating between two headings",
         {cambridge, "A=-s-", "W/H", "A"},
         {"OLB008", "OLS007", "OLB008"}},
        {"under one heading", {cambridge, "A=-s", "H", "A"}, {"OLB007", "OLS007"}},
        {"places up to 3rds: a bob as it is, a single converted",
         {cambridge, "A=bs", "I", "A"},
         {"OLB003", "OLS003"}},
        {"under a lead number past the course",
         {cambridge, "A=bp", "9", "A"},
         {"CCI000", "LLB009", "CCI000", "LLP009", "CCR000"}},
        {"without headings: the next lead ends",
         {cambridge, "A=-ps", "A"},
         {"SLB000", "SLP000", "SLS000"}},
    };
    for (const auto& c : cases) check(c);
}

// One unknown call letter refuses the whole definition. The name in the first entry must be empty
// too, so that a later word cannot match half a macro.
TEST_F(ParserCalls, AMacroWithAnUnknownCallIsNoMacro) {
    parseLines({"major cambridge", "A=-q"});
    EXPECT_EQ(model.macroCount, 0);
    EXPECT_TRUE(model.macros.at(1).name.empty());
}

TEST_F(ParserCallingTable, FixedDefinitions) {
    const std::string cambridge = "major cambridge";
    // Using a name gives CMA with the number of the definition, then its calls between CCI000 and
    // CCR000, even if every lead is within the course. The numbers follow the order of defining,
    // not of use, so "two one" gives CMA002 first. Inside a definition b is read as a position:
    // "b5" gives the place 002, not a bob at lead 5.
    const CallingCase cases[] = {
        {"positions, letters, lead numbers and half leads",
         {cambridge, "ins=home,s5,8%x,sh", "ins"},
         {"CMA001", "CCI000", "OLB007", "LLS005", "LHX008", "OLS007", "CCR000"}},
        {"b and w begin position words",
         {cambridge, "ins=b5,w", "ins"},
         {"CMA001", "CCI000", "OLB002", "OLB008", "CCR000"}},
        {"the second definition",
         {cambridge, "one=home two=5b", "two one"},
         {"CMA002", "CCI000", "LLB005", "CCR000", "CMA001", "CCI000", "OLB007", "CCR000"}},
    };
    for (const auto& c : cases) check(c);
}

TEST_F(ParserCalls, FixedDefinitionsThatAreNot) {
    // A trailing comma is refused here, although "4," is accepted as a lead-number call outside a
    // definition.
    for (const char* word : {"ins=s,", "ins=5,", "ins=1000", "ins=q"}) {
        SCOPED_TRACE(word);
        sink.shown.clear();
        parseLines({"major cambridge", word});
        EXPECT_EQ(model.fixedDefinitionCount, 0);
        EXPECT_EQ(message(), std::string(word) + " has not been recognised");
    }
}

TEST_F(ParserCalls, PartEndRows) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Codes partEnds;
    };
    // The list of part ends always starts with rounds. A row may leave out the treble or its last
    // bells: "14235" after 13425678 takes 678 from it and becomes 14235678.
    const Case cases[] = {
        {"the treble put in front", {"major cambridge", "3527486"}, {"12345678", "13527486"}},
        {"a first part end in rounds is ignored", {"major cambridge", "12345678"}, {"12345678"}},
        {"a short row takes the rest from the part end before",
         {"major cambridge", "13425678", "14235"},
         {"12345678", "13425678", "14235678"}},
        {"e and t are upper-cased below thirteen bells",
         {"maximus cambridge", "1e2t34567890"},
         {"1234567890ET", "1E2T34567890"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const auto& line : c.lines) text += line + "\r\n";
        parser.parseComposition(text);
        expectClean();
        EXPECT_EQ(partEnds(), c.partEnds);
        // This is set even when the only part end was rounds and no row was added for it.
        EXPECT_TRUE(model.hasPartEnds);
    }
    // Bells beyond the stage make no row.
    parseLines({"minor plain", "1237"});
    // Minor has six bells, so the 7 keeps the word from being read as a short row.
    EXPECT_EQ(message(), "1237 has not been recognised");
}

TEST_F(ParserCalls, PartEndLinesAndTheWaitForThePartEnd) {
    // A line with only a part end: before any calling it only waits; once the calling has
    // begun (headings closed) it rings a plain lead first.
    parseLines({"major cambridge", "13527486"});
    expectClean();
    EXPECT_EQ(calls(), (Codes{"CWA000"}));
    parseLines({"major cambridge", "H", "13527486", "-", "15738264"});
    expectClean();
    // Both part ends stand alone on their lines after the headings, so each gets SLP000 before its
    // wait; the dash between them gives only its own call.
    EXPECT_EQ(calls(), (Codes{"SLP000", "CWA000", "OLB007", "SLP000", "CWA000"}));
    // A part end that is rounds claims its line: no plain lead.
    parseLines({"major cambridge", "H", "-", "12345678"});
    // Rounds as the first part end adds no row and no wait, yet its line still counts as having a
    // part end.
    EXPECT_EQ(calls(), (Codes{"OLB007"}));
}

TEST_F(ParserCalls, AGeneratorParseOffersPartEndsAsStartingRows) {
    // The flag is set on the model before parsing and has to survive the start of the parse.
    model.generating = true;
    parseLines({"major cambridge", "3527486"});
    expectClean();
    // The row is handed over in full, with the treble already put in front.
    EXPECT_EQ(hooks.startingRows, (std::vector<std::string>{"13527486"}));
}

} // namespace
} // namespace tollmarch
