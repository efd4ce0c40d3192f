// Bar blocks, omit and include brackets, swapped calls.
#include "ParserTestFixture.h"

namespace tollmarch {
namespace {

using ParserBlocks = ParserFixture;
using Codes = std::vector<std::string>;

TEST_F(ParserBlocks, BarsInOneColumnOnConsecutiveLinesMakeOneBlock) {
    parseLines({"major cambridge", "W B H", atColumn("-", 30, "|") + " A", // opens block A
                atColumn("  -", 30, "|"), atColumn("    -", 30, "|"),
                "-",                     // no bar: the block can grow no more
                atColumn("", 30, "|")}); // so this bar opens a second block
    expectClean();
    EXPECT_EQ(calls(), (Codes{"OLB008", "OLB002", "OLB007", "OLB008"}));
    const BarBlock& a = model.barBlocks.at(1);
    EXPECT_EQ(a.label, "A");
    EXPECT_EQ(a.state, 3);
    EXPECT_EQ(a.barColumn, 30);
    EXPECT_EQ(a.firstCall, 1);
    EXPECT_EQ(a.lastCall, 3);
    EXPECT_EQ(model.barBlocks.at(2).state, 1);
    EXPECT_EQ(model.barBlocks.at(2).firstCall, 5);
    EXPECT_EQ(model.blockCount, 3);
}

TEST_F(ParserBlocks, ABlockUseRepeatsItsCallsAndTransposesItsPartEnds) {
    parseLines({"major cambridge", "H", atColumn("-", 30, "|") + " A",
                atColumn("13527486", 30, "|"), // the part end's wait comes before the bar
                "2A"});
    expectClean();
    EXPECT_EQ(calls(), (Codes{"OLB007", "CWA000", "CBA001", "OLB007", "CWA000", "CBA001", "OLB007",
                              "CWA000"}));
    // The block leads from rounds to 13527486; repeated from 13527486 it reaches 15738264,
    // and from there 17856342.
    EXPECT_EQ(partEnds(), (Codes{"12345678", "13527486", "15738264", "17856342"}));
    EXPECT_EQ(model.barBlocks.at(1).state, 3);
}

TEST_F(ParserBlocks, APartEndAfterABlockUseReplacesTheBlocksLastPartEnd) {
    parseLines({"major cambridge", "H", atColumn("-", 30, "|") + " A",
                atColumn("13527486", 30, "|"), "A 17856342"});
    expectClean();
    // The copied wait is neutralised; the line's own part end waits at the end of the line.
    EXPECT_EQ(calls(), (Codes{"OLB007", "CWA000", "CBA001", "OLB007", "CNP000", "CWA000"}));
    EXPECT_EQ(partEnds(), (Codes{"12345678", "13527486", "17856342"}));
}

TEST_F(ParserBlocks, ABlockUseBeforeAnyPartEndCopiesOnlyCalls) {
    parseLines({"major cambridge", "H", "- | A", "A"});
    expectClean();
    EXPECT_EQ(calls(), (Codes{"OLB007", "CBA001", "OLB007"}));
    EXPECT_EQ(model.partEnds.count, 1);
}

TEST_F(ParserBlocks, AnEleventhBarBlockIsNotRecognised) {
    // Ten labelled blocks, each with its bar in its own column.
    std::string text = "major cambridge\r\n";
    for (int k = 1; k <= 10; ++k)
        text += atColumn("", 2 * k - 1, "|") + " L" + std::to_string(k) + "\r\n";
    parser.parseComposition(text);
    expectClean();
    EXPECT_EQ(model.blockCount, 11);
    EXPECT_EQ(model.barBlocks.at(10).label, "L10");

    parser.parseComposition(text + atColumn("", 25, "|"));
    EXPECT_EQ(message(), "| has not been recognised");
    EXPECT_EQ(model.blockCount, 11);
}

TEST_F(ParserBlocks, AnUnknownBlockLabelIsNotABlockUse) {
    parseLines({"major cambridge", "H", "- | A", "B2"});
    EXPECT_EQ(message(), "B2 has not been recognised");
}

TEST_F(ParserBlocks, BracketPartListsAndBracketCharacters) {
    parseLines(
        {"major cambridge", "omit() in parts 1,3", "Call<> IN Part 2,1004,0", "H", "( - ) < s >"});
    expectClean();
    EXPECT_EQ(model.bracketParts.at(1), "001003");
    EXPECT_EQ(model.bracketParts.at(4), "002004");
    EXPECT_TRUE(model.bracketParts.at(2).empty());
    EXPECT_EQ(calls(), (Codes{"COS001", "OLB007", "COE001", "CIS004", "OLS007", "CIE004"}));
    for (int kind = 1; kind <= 4; ++kind) EXPECT_FALSE(model.callBracketOpen.at(kind));

    parseLines({"major cambridge", "H", "[ -"});
    expectClean();
    EXPECT_TRUE(model.callBracketOpen.at(2));
}

TEST_F(ParserBlocks, ABracketListNeedsItsWords) {
    for (const char* line : {"omit() at parts 1", "omit() in bits 1", "omit() in parts"}) {
        SCOPED_TRACE(line);
        sink.shown.clear();
        parseLines({"major cambridge", line});
        EXPECT_TRUE(model.bracketParts.at(1).empty());
        EXPECT_FALSE(sink.shown.empty());
    }
}

TEST_F(ParserBlocks, SwappedCalls) {
    struct Case {
        const char* line;
        const char* letter;
        int tolerance;
        const char* numbers;
        bool inInsertions;
    };
    const Case cases[] = {
        {"b*=s in parts 2,4", "S", 2, "002004", false},
        {"s*=b IN Part 3", "B", 2, "003", false},
        {"-*=- in insertions 1,0,12", "B", 3, "001012", true},
        {"p*=x in parts 1234", "X", 3, "123", false}, // each number read from three characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        parseLines({"major cambridge", c.line});
        expectClean();
        EXPECT_EQ(model.swapCallLetter, c.letter);
        EXPECT_TRUE(model.fuzzyPartEnds);
        EXPECT_EQ(model.fuzzyTolerance, c.tolerance);
        EXPECT_EQ(model.swapNumbers, c.numbers);
        EXPECT_EQ(model.swapInInsertions, c.inInsertions);
    }
}

TEST_F(ParserBlocks, SwappedCallsThatDoNotFit) {
    // "e" is no letter a call can be swapped to: the word is left to the macro definition.
    parseLines({"major cambridge", "p*=e in parts 2"});
    EXPECT_TRUE(model.swapCallLetter.empty());
    EXPECT_EQ(kindOf("p*=e"), "Gmacdef");

    // The part-end tolerance is set before the word after "in" is checked, and stays.
    parseLines({"major cambridge", "b*=s in bells 2"});
    EXPECT_TRUE(model.fuzzyPartEnds);
    EXPECT_EQ(model.fuzzyTolerance, 2);
    EXPECT_TRUE(model.swapNumbers.empty());
    EXPECT_NE(kindOf("b*=s"), "Gswapcalls");
}

} // namespace
} // namespace tollmarch
