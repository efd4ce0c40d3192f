// Random compositions: whatever the text, a parse ends normally with at most one message and
// leaves every list within its capacity.
#include "ParserTestFixture.h"

#include <random>

namespace tollmarch {
namespace {

using ParserRandomInput = ParserFixture;

// Words from every corner of the language, so that random lines reach deep into the
// recognisers, mixed with random characters.
const std::vector<std::string> kVocabulary = {
    "major",
    "minor",
    "triples",
    "doubles",
    "royal",
    "maximus",
    "thirteen",
    "eighteen",
    "surprise",
    "treble",
    "bob",
    "cambridge",
    "yorkshire",
    "plain",
    "stedman",
    "erin",
    "grandsire",
    "little",
    "double",
    "oxford",
    "spliced",
    "halflead",
    "half",
    "lead",
    "no",
    "repeat",
    "snap",
    "start",
    "fuzzyped2",
    "obs=3",
    "obs=part",
    "ends",
    "lpc=3",
    "start=call",
    "maxchanges=200",
    "begin=x1x",
    "finishrow=13245678",
    "startrow=21345678",
    "cpl=12",
    "type=b",
    "bob=14",
    "s=1234",
    "hls=1456",
    "m1=x1x1x",
    "m2(M)=+x1x1x",
    "A=-s-",
    "F=home,s5,8%x",
    "omit()",
    "call{}",
    "in",
    "parts",
    "1,3",
    "b*=s",
    "insertions",
    "W",
    "B",
    "H",
    "M",
    "I",
    "5%",
    "3#",
    "W/H",
    "4/5",
    "S",
    "Q",
    "L",
    "-",
    "s",
    "ss",
    "2",
    "5",
    "x*",
    "s*",
    "p",
    "|",
    "A",
    "F",
    "2A",
    "(",
    ")",
    "[",
    "]",
    "{",
    "}",
    "<",
    ">",
    "(cambridge)",
    "CY,C",
    "C.Y",
    "X3",
    "13527486",
    "1342",
    "3527486",
    "12345678",
    "1e2t",
    "s5,8,12",
    "b3,9",
    "home",
    "sh",
    "wrong",
    "row",
    "of",
    "quick",
    "six",
    "3rd",
    ";",
    "X",
    "0",
    "99999",
    "1e20",
    "=",
    "==",
    "a=",
    "=b",
    "%",
    "#",
    "/",
    ",",
    ".",
};

// Words that are nearly always claimed, so that a random composition often reads to its end.
const std::vector<std::string> kCallingVocabulary = {
    "W",    "B",     "H",         "M",       "-",        "s",    "2",           "ss",
    "x*",   "|",     "A",         "2A",      "(",        ")",    "[",           "]",
    "<",    ">",     "13527486",  "3527486", "12345678", "home", "sh",          "wrong",
    "s5,8", "b3,9",  "5%s",       "CY,C",    "C.Y",      "X3",   "(cambridge)", "yorkshire",
    "F",    "A=-s-", "F=home,s5", "lpc=3",   "obs=7",
};

// Tame compositions draw from the calling words alone. Wild ones take about eight words in ten
// from the large vocabulary, since pick gives 0 to 9 and 0 to 7 pass, and build the others from
// random characters.
std::string randomWord(std::mt19937& rng, bool wild) {
    std::uniform_int_distribution<int> pick(0, 9);
    if (!wild) {
        // The distribution includes both ends, hence size() - 1; size() itself would index past
        // the last word.
        std::uniform_int_distribution<std::size_t> word(0, kCallingVocabulary.size() - 1);
        return kCallingVocabulary[word(rng)];
    }
    if (pick(rng) < 8) {
        std::uniform_int_distribution<std::size_t> word(0, kVocabulary.size() - 1);
        return kVocabulary[word(rng)];
    }
    // There is no space or line end among these, so the result stays one word of 1 to 12
    // characters.
    static const std::string characters =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ=-,.%#/|()[]{}<>*;+&";
    std::uniform_int_distribution<std::size_t> length(1, 12);
    std::uniform_int_distribution<std::size_t> character(0, characters.size() - 1);
    std::string word;
    for (std::size_t n = length(rng); n > 0; --n) word += characters[character(rng)];
    return word;
}

std::string randomComposition(std::mt19937& rng) {
    std::uniform_int_distribution<int> lines(1, 10);
    std::uniform_int_distribution<int> words(0, 9);
    std::uniform_int_distribution<int> spaces(1, 4);
    std::uniform_int_distribution<int> lineEnd(0, 2);
    // lineEnd gives 0, 1 or 2, so about one composition in three is wild.
    const bool wild = lineEnd(rng) == 0;
    // Calling compositions start with a stage and methods for both plain and spliced calling.
    std::string text = wild ? "" : "major spliced cambridge\r\n";
    for (int l = lines(rng); l > 0; --l) {
        // Zero words can be drawn, so blank lines occur, and a line with words ends in one to four
        // spaces.
        for (int w = words(rng); w > 0; --w) {
            text += randomWord(rng, wild);
            text += std::string(static_cast<std::size_t>(spaces(rng)), ' ');
        }
        const int end = lineEnd(rng);
        // The three kinds of line end are mixed within one text, so the parser cannot settle on
        // one of them from the first line.
        text += end == 0 ? "\r\n" : end == 1 ? "\n" : "\r";
    }
    return text;
}

TEST_F(ParserRandomInput, EveryParseEndsWithAtMostOneMessage) {
    // The fixed seed repeats the same 3000 texts with the same standard library, so a failure
    // comes back. Adding a random draw or a vocabulary word changes the texts that follow.
    std::mt19937 rng(20240611);
    for (int n = 0; n < 3000; ++n) {
        const std::string text = randomComposition(rng);
        SCOPED_TRACE(text);
        // The sink keeps its messages between parses, so earlier refusals would break the limit of
        // one. abortParse is not reset here: the next parse has to clear it itself.
        sink.shown.clear();
        parser.parseComposition(text);
        ASSERT_LE(sink.shown.size(), 1u);
        EXPECT_EQ(errors.abortParse, !sink.shown.empty());
        EXPECT_EQ(model.busy, sink.shown.empty());
        // Counts are one past the last entry, so an empty call list has 1 and a full one has its
        // capacity plus 1.
        EXPECT_GE(model.callList.count, 1);
        EXPECT_LE(model.callList.count, kMaxCalls + 1);
        EXPECT_LE(model.spliceList.count, kMaxSplices + 1);
        EXPECT_LE(model.partEnds.count, kMaxPartEnds + 1);
        EXPECT_LE(model.methodCount, kLastMethodRecord + 1);
        EXPECT_LE(model.blockCount, kMaxBarBlocks + 1);
        // A call code is three letters and a three-digit number, as in LLB002, so a complete entry
        // has at least six characters.
        for (const std::string& code : model.callList.entries()) EXPECT_GE(code.size(), 6u);
        // EXPECT lets the loop run on; returning here keeps the report to the first bad text,
        // which the trace prints.
        if (HasFailure()) return;
    }
}

} // namespace
} // namespace tollmarch
