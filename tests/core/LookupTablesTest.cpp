/*
 * Checks the lookup functions and constant tables of names, calling positions, calls, Stedman
 * starts, lead head codes and row numbers. The tests compare results with values written out here,
 * go from a number to its name and back, or hold one table against another that must agree with
 * it. The helpers at the top rebuild row indexes and musical rows by arithmetic, so the numeric
 * tables are not checked against themselves. A failed lookup shows as an empty optional, an empty
 * text, 0 or -1 depending on the function, and the tests fix which one. No state passes from one
 * test to another, so their order does not matter.
 */
#include "core/LookupTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tollmarch {
namespace {

// Works on a copy, so two texts can be compared as collections of letters whatever their order,
// with repeated letters still counted.
std::string sorted(std::string_view text) {
    std::string out(text);
    std::sort(out.begin(), out.end());
    return out;
}

// Gives 1 for 0 and 1, because the loop then does not run. The long long result keeps the products
// in rowIndexOf from being formed in int.
long long factorial(int n) {
    long long f = 1;
    for (int k = 2; k <= n; ++k) f *= k;
    return f;
}

// The row index worked out from its definition, independently of any table: for each place
// p >= 2, the number of smaller bells in front of the bell in place p, weighted by (p - 1)!.
long long rowIndexOf(const std::vector<int>& row) {
    long long index = 0;
    for (std::size_t p = 1; p < row.size(); ++p) {
        long long smallerInFront = 0;
        for (std::size_t q = 0; q < p; ++q)
            if (row[q] < row[p]) ++smallerInFront;
        // With p counted from 0 the weight (place - 1)! is simply p!. For 1 3 5 2 4 6 the terms
        // are 1*1, 2*2, 1*6, 3*24 and 5*120, which add up to 683. The first bell has nothing in
        // front of it, so the outer loop starts at 1.
        index += smallerInFront * factorial(static_cast<int>(p));
    }
    return index;
}

// The three named musical rows built from their ringing descriptions.
std::vector<int> queens(int stage) {
    // Odd bells upwards, then even bells upwards: 1 3 5 2 4 6 on six.
    std::vector<int> row;
    for (int b = 1; b <= stage; b += 2) row.push_back(b);
    for (int b = 2; b <= stage; b += 2) row.push_back(b);
    return row;
}

std::vector<int> tittums(int stage) {
    // Rounding up gives the front half the extra bell on an odd stage. On 7 bells h is 4 and the
    // row is 1 5 2 6 3 7 4.
    const int h = (stage + 1) / 2;
    std::vector<int> row;
    for (int b = 1; b <= h; ++b) {
        row.push_back(b);
        // On an odd stage the last bell of the front half has no partner, as 4 + 4 is past 7, and
        // without this test a bell that does not exist would enter the row.
        if (b + h <= stage) row.push_back(b + h);
    }
    return row;
}

std::vector<int> whittingtons(int stage) {
    std::vector<int> row = {1, 2};
    // Starts from the highest odd bell, which is the stage itself or one below it. The 1 is
    // already placed, so the descent stops at 3: on 8 bells the row is 1 2 7 5 3 4 6 8.
    for (int b = (stage % 2 == 0 ? stage - 1 : stage); b >= 3; b -= 2) row.push_back(b);
    for (int b = 4; b <= stage; b += 2) row.push_back(b);
    return row;
}

// ---------------------------------------------------------------------------------------------

TEST(MethodClassNames, NumbersMatchTheMethodRecordsClassField) {
    // Class numbers start at 1. The number 0 means no class in both directions: it has the empty
    // name, and an unknown name gives it back.
    EXPECT_EQ(methodClassName(1), "bob");
    EXPECT_EQ(methodClassName(2), "surprise");
    EXPECT_EQ(methodClassName(5), "treble bob");
    EXPECT_EQ(methodClassName(6), "slow course");
    EXPECT_EQ(methodClassName(0), "");
    EXPECT_EQ(methodClassName(7), "");
    for (int k = 1; k <= kMethodClassCount; ++k)
        EXPECT_EQ(methodClassFromName(methodClassName(k)), k);
    // Letter case is ignored, but the whole name must be there: "treble" alone does not find
    // "treble bob".
    EXPECT_EQ(methodClassFromName("Treble Bob"), 5);
    EXPECT_EQ(methodClassFromName("DELIGHT"), 3);
    EXPECT_EQ(methodClassFromName("treble"), 0);
    EXPECT_EQ(methodClassFromName(""), 0);
}

// ---------------------------------------------------------------------------------------------

TEST(PositionValues, ZeroAndBelowCountFromTheBack) {
    // A value of 0 or less is added to the stage, so -2 on 8 bells is place 6. A positive value is
    // already a place and the stage does not alter it.
    EXPECT_EQ(columnHeadingPlace(0, 8), 8);
    EXPECT_EQ(columnHeadingPlace(-1, 8), 7);
    EXPECT_EQ(columnHeadingPlace(-2, 8), 6);
    EXPECT_EQ(columnHeadingPlace(0, 12), 12);
    EXPECT_EQ(columnHeadingPlace(3, 8), 3);
    EXPECT_EQ(columnHeadingPlace(10, 12), 10);
}

// One heading with the stage it is read on and the place expected, counted from 1 at the front.
struct HeadingCase {
    const char* text;
    int stage;
    int place;
};

class ColumnHeadingPlaces : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(ColumnHeadingPlaces, GiveTheObservationBellsPlace) {
    const auto& c = GetParam();
    const auto place = columnHeadingPlace(std::string_view(c.text), c.stage);
    // The assertion must come before the dereference, since reading an empty optional is
    // undefined.
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(*place, c.place);
}

// H, W and M appear on several stages because their places move with the stage: M is 6 on eight
// bells and 5 on seven. B, I, F and V stand for fixed places, and several spellings share one, as
// O and Out do for 2.
INSTANTIATE_TEST_SUITE_P(
    LookupTables, ColumnHeadingPlaces,
    ::testing::Values(HeadingCase{"W", 8, 7}, HeadingCase{"M", 8, 6}, HeadingCase{"H", 8, 8},
                      HeadingCase{"H", 7, 7}, HeadingCase{"W", 7, 6}, HeadingCase{"M", 7, 5},
                      HeadingCase{"H", 6, 6}, HeadingCase{"H", 12, 12}, HeadingCase{"W", 12, 11},
                      HeadingCase{"B", 8, 2}, HeadingCase{"O", 8, 2}, HeadingCase{"Out", 8, 2},
                      HeadingCase{"I", 8, 3}, HeadingCase{"In", 8, 3}, HeadingCase{"T", 8, 3},
                      HeadingCase{"F", 8, 4}, HeadingCase{"V", 8, 5}, HeadingCase{"4ths", 10, 4},
                      HeadingCase{"7ths", 10, 7}, HeadingCase{"10ths", 12, 10}));

// Position words ignore case but headings do not, so "h" is a position word and no heading. A
// numbered form is not enough either: "3rds" is a position word but is refused here, while "4ths"
// is accepted as a heading.
TEST(ColumnHeadings, AreMatchedExactlyWithCase) {
    EXPECT_FALSE(findColumnHeading("h"));
    EXPECT_FALSE(findColumnHeading("w"));
    EXPECT_FALSE(findColumnHeading("in"));
    EXPECT_FALSE(findColumnHeading("OUT"));
    EXPECT_FALSE(findColumnHeading("3rds"));
    EXPECT_FALSE(findColumnHeading(""));
    EXPECT_FALSE(columnHeadingPlace(std::string_view("S"), 8));
}

TEST(ColumnHeadings, AgreeWithThePositionWordOfTheSameName) {
    // Every heading, lower-cased, is also a position word, and both must name the same place.
    for (const auto& heading : kColumnHeadingLetters) {
        SCOPED_TRACE(std::string(heading.text));
        // The heading goes in as it is spelt, capitals included, which works because
        // findPositionWord ignores case. Equal values are enough for equal places, since the stage
        // is applied to the value afterwards.
        const auto word = findPositionWord(heading.text);
        ASSERT_TRUE(word.has_value());
        EXPECT_EQ(word->value, heading.value);
    }
}

// ---------------------------------------------------------------------------------------------

TEST(PositionWords, SingleLettersAreCallingPositionsNotCalls) {
    // The trace names the word, because a failure inside the lambda would otherwise show the same
    // line for each call. A failed ASSERT_TRUE leaves only the lambda, so the remaining words are
    // still checked.
    const auto check = [](std::string_view word, int value) {
        SCOPED_TRACE(std::string(word));
        const auto found = findPositionWord(word);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->value, value);
    };
    // The letter b is also a call key for a bob in findCallKey. The two lookups answer differently
    // for the same text, so the meaning depends on which one is asked.
    check("b", 2); // before, not bob
    check("B", 2);
    check("before", 2);
    check("w", -1);
    check("wrong", -1);
    check("h", 0);
    check("Home", 0);
    check("m", -2);
    check("middle", -2);
    check("t", 3);
    check("thirds", 3);
    check("out", 2);
    check("2nds", 2);
    check("twelveths", 12);
    check("11ths", 11);
    // These are not position words at all, although "s", "bob" and "e" are call keys.
    EXPECT_FALSE(findPositionWord("s"));
    EXPECT_FALSE(findPositionWord("bob"));
    EXPECT_FALSE(findPositionWord("e"));
    EXPECT_FALSE(findPositionWord("1sts"));
}

TEST(PositionWords, SpelledAndNumberedFormsAgree) {
    const auto check = [](std::string_view spelled, std::string_view numbered) {
        SCOPED_TRACE(std::string(spelled) + " / " + std::string(numbered));
        const auto a = findPositionWord(spelled);
        const auto b = findPositionWord(numbered);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->value, b->value);
    };
    check("thirds", "3rds");
    check("fourths", "4ths");
    check("fifths", "5ths");
    check("sixths", "6ths");
    check("sevenths", "7ths");
    check("eighths", "8ths");
    check("ninths", "9ths");
    check("tenths", "10ths");
    check("elevenths", "11ths");
    check("twelveths", "12ths");
}

TEST(PositionWords, LongWordsAreTriedBeforeTheirInitials) {
    // An item is read by the first word it starts with, so a one-letter word must come after
    // every longer word that begins with the same letter.
    for (std::size_t i = 0; i < kPositionWords.size(); ++i) {
        // Only a one-letter word can hide others here, so longer entries are skipped.
        if (kPositionWords[i].text.size() != 1) continue;
        for (std::size_t j = i + 1; j < kPositionWords.size(); ++j) {
            SCOPED_TRACE(std::string(kPositionWords[j].text));
            // With "t" placed before "tenths", the item "tenths" would be read as "t" with value 3
            // instead of 10. The check also forbids a second entry of the same single letter
            // further down.
            EXPECT_NE(kPositionWords[j].text.front(), kPositionWords[i].text.front());
        }
    }
}

// The word that comes back is the table's lower-case text, even for "Home,w". Its length shows how
// much of the item was used: "b5" matches one character and leaves the 5.
TEST(PositionWords, AreFoundAtTheStartOfAnItem) {
    const auto check = [](std::string_view item, std::string_view word, int value) {
        SCOPED_TRACE(std::string(item));
        const auto found = positionWordAtStart(item);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->text, word);
        EXPECT_EQ(found->value, value);
    };
    check("b5", "b", 2);
    check("before", "before", 2);
    check("Home,w", "home", 0);
    check("wrong", "wrong", -1);
    check("w3", "w", -1);
    check("in", "in", 3);
    check("out2", "out", 2);
    check("thirds", "thirds", 3);
    check("10thsx", "10ths", 10);
    EXPECT_FALSE(positionWordAtStart("s5"));
    EXPECT_FALSE(positionWordAtStart("5"));
    EXPECT_FALSE(positionWordAtStart(""));
}

// ---------------------------------------------------------------------------------------------

TEST(CallKeys, SynonymsShareOneGroup) {
    // Turns a missing key into -1, which cannot be mistaken for a group number, so found and
    // missing keys are checked alike.
    const auto group = [](std::string_view key) {
        const auto found = findCallKey(key);
        return found ? found->group : -1;
    };
    EXPECT_EQ(group("le"), 280);
    EXPECT_EQ(group("plh"), 280);
    for (const char* key : {"bob", "blh", "-", "b", "BOB", "Blh"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(group(key), 340);
    }
    for (const char* key : {"single", "slh", "s"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(group(key), 400);
    }
    for (const char* key : {"elh", "extreme", "e", "E"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(group(key), 420);
    }
    EXPECT_EQ(group("hls"), 240);
    // A key must match as a whole: "bobs" is not read as "bob". A bare "p" is no key, unlike "b",
    // "s" and "e", so a plain lead is reached through "le" or "plh".
    EXPECT_EQ(group("p"), -1);
    EXPECT_EQ(group("bobs"), -1);
    EXPECT_EQ(group(""), -1);
}

TEST(CallKeys, HalfLeadGroupsMirrorTheLeadEndGroups) {
    // Each call has a lead-end group at 280..420 and a half-lead group 160 elements earlier,
    // and no two calls share a group.
    std::set<int> leadEndGroups;
    // Each letter is tried as a lead-end key with "lh" after it and as a half-lead key with "hl"
    // before it. For s these are "slh" in group 400 and "hls" in group 240.
    for (char call : std::string("pwxbyzse")) {
        SCOPED_TRACE(std::string(1, call));
        const auto leadEnd = findCallKey(std::string(1, call) + "lh");
        const auto halfLead = findCallKey(std::string("hl") + call);
        ASSERT_TRUE(leadEnd && halfLead);
        EXPECT_EQ(leadEnd->group % 20, 0);
        EXPECT_GE(leadEnd->group, 280);
        EXPECT_LE(leadEnd->group, 420);
        EXPECT_EQ(halfLead->group, leadEnd->group - 160);
        leadEndGroups.insert(leadEnd->group);
    }
    // There are just eight multiples of 20 from 280 to 420, so eight different groups fill that
    // range without a gap. The half-lead groups then fill 120 to 260 and cannot meet them.
    EXPECT_EQ(leadEndGroups.size(), 8u);
}

// ---------------------------------------------------------------------------------------------

TEST(EquateKeywords, CarryTheirNumbers) {
    // An empty optional compares unequal to a keyword, so a failed search fails these checks
    // without being dereferenced.
    EXPECT_EQ(findEquateKeyword("obs"), EquateKeyword::Obs);
    EXPECT_EQ(findEquateKeyword("FinishRow"), EquateKeyword::FinishRow);
    EXPECT_EQ(findEquateKeyword("startrow"), EquateKeyword::StartRow);
    EXPECT_EQ(findEquateKeyword("TYPE"), EquateKeyword::Type);
    // The numbers themselves are fixed here, not only the names, so reordering the enumeration
    // breaks this test even if the text lookup still works.
    EXPECT_EQ(static_cast<int>(*findEquateKeyword("start")), 2);
    EXPECT_EQ(static_cast<int>(*findEquateKeyword("maxchanges")), 4);
    EXPECT_EQ(static_cast<int>(*findEquateKeyword("cpl")), 9);
    EXPECT_EQ(static_cast<int>(*findEquateKeyword("type")), 10);
    EXPECT_FALSE(findEquateKeyword("row"));
    EXPECT_FALSE(findEquateKeyword(""));
    // Goes from number to text and back, which would catch two keywords sharing one text or a text
    // left out for a number from 1 to 10.
    for (int k = 1; k <= 10; ++k) {
        const auto keyword = static_cast<EquateKeyword>(k);
        EXPECT_EQ(findEquateKeyword(equateKeywordText(keyword)), keyword);
    }
}

TEST(SwappedCallKeys, AreRecognisedAtTheStartOfTheWord) {
    EXPECT_EQ(swappedCallKeyNumber("p*=b"), 1);
    EXPECT_EQ(swappedCallKeyNumber("b*=s"), 2);
    EXPECT_EQ(swappedCallKeyNumber("s*=b"), 3);
    EXPECT_EQ(swappedCallKeyNumber("z*=p"), 8);
    EXPECT_EQ(swappedCallKeyNumber("-*=s"), 9);
    // The letter, the star and the equals sign are all needed: "b*" lacks the sign and "b=s" lacks
    // the star. The result 0 means the word is not a swapped key.
    EXPECT_EQ(swappedCallKeyNumber("q*=s"), 0);
    EXPECT_EQ(swappedCallKeyNumber("b*"), 0);
    EXPECT_EQ(swappedCallKeyNumber("b=s"), 0);
}

TEST(BracketKinds, NamesCharactersAndMeaningAgree) {
    for (int kind = 1; kind <= kBracketKindCount; ++kind) {
        SCOPED_TRACE(kind);
        // Kinds index the table directly and start at 1, which leaves 0 free to mean no bracket.
        const auto& b = kBracketKinds[static_cast<std::size_t>(kind)];
        // The kind's name ends with its own pair of characters: "omit()", "call<>".
        EXPECT_EQ(b.name.substr(4), std::string({b.open, b.close}));
        EXPECT_EQ(bracketKindFromName(b.name), kind);
        EXPECT_EQ(bracketKindOpenedBy(b.open), kind);
        EXPECT_EQ(bracketKindClosedBy(b.close), kind);
        EXPECT_EQ(isOmitBracket(kind), b.name.starts_with("omit"));
    }
    EXPECT_EQ(bracketKindFromName("OMIT[]"), 2);
    EXPECT_EQ(bracketKindOpenedBy('{'), 3);
    EXPECT_EQ(bracketKindClosedBy('>'), 4);
    // Opening and closing characters are searched separately, so a closing bracket is never
    // reported as an opening one, or the other way round.
    EXPECT_EQ(bracketKindOpenedBy(')'), 0);
    EXPECT_EQ(bracketKindClosedBy('('), 0);
    EXPECT_TRUE(isOmitBracket(1));
    EXPECT_TRUE(isOmitBracket(2));
    EXPECT_FALSE(isOmitBracket(3));
    EXPECT_FALSE(isOmitBracket(4));
    EXPECT_FALSE(isOmitBracket(0));
    EXPECT_EQ(bracketKindFromName("omit"), 0);
}

// ---------------------------------------------------------------------------------------------

TEST(StedmanStarts, OffsetAndSixFollowThePhrase) {
    // "start 4th row of quick six": the offset is the row number less one, the six is named.
    for (int k = 1; k <= kStedmanStartCount; ++k) {
        const auto& start = kStedmanStarts[static_cast<std::size_t>(k)];
        SCOPED_TRACE(std::string(start.phrase));
        ASSERT_TRUE(start.phrase.starts_with("start "));
        // "start " is six characters long, so index 6 holds the digit of the row number. For
        // "start 4th row of quick six" it is '4' - '1', an offset of 3. The assertion above stops
        // the test if a phrase is built in another way.
        EXPECT_EQ(start.offset, start.phrase[6] - '1');
        const bool quick = start.phrase.find("quick") != std::string_view::npos;
        EXPECT_EQ(start.six, quick ? SixKind::Quick : SixKind::Slow);
        EXPECT_EQ(stedmanStartNumber(start.phrase), k);
    }
    EXPECT_EQ(stedmanStartNumber("Start 3rd row of slow six"), 5);
    EXPECT_EQ(kStedmanStarts[5].offset, 2);
    EXPECT_EQ(kStedmanStarts[5].six, SixKind::Slow);
    EXPECT_EQ(kStedmanStarts[1].offset, 3);
    EXPECT_EQ(kStedmanStarts[1].six, SixKind::Quick);
    // The values are opposite in sign, not 0 and 1, so code that tests a SixKind for zero cannot
    // tell the two sixes apart.
    EXPECT_EQ(static_cast<int>(SixKind::Quick), 1);
    EXPECT_EQ(static_cast<int>(SixKind::Slow), -1);
    // Case is ignored but spacing is not: the doubled space makes the phrase unknown. The last
    // phrase is well formed but is not one of the starts in the table.
    EXPECT_EQ(stedmanStartNumber("start 3rd row of slow  six"), 0);
    EXPECT_EQ(stedmanStartNumber("start 2nd row of slow six"), 0);
}

TEST(StedmanHeadings, EachLetterCoversOneSlowAndOneQuickPlace) {
    const auto check = [](int place, char six, std::string_view letter) {
        SCOPED_TRACE(std::to_string(place) + six);
        EXPECT_EQ(stedmanPositionLetter(place, six), letter);
    };
    // These eight checks cover places 1 to 4 in both sixes, so a place alone is not enough to find
    // the letter: place 4 is S in a slow six and Q in a quick one.
    check(4, 'S', "S");
    check(2, 'Q', "S");
    check(2, 'S', "H");
    check(1, 'Q', "H");
    check(1, 'S', "L");
    check(3, 'Q', "L");
    check(4, 'Q', "Q");
    check(3, 'S', "Q");
    check(5, 'S', "");
    check(4, 'X', "");

    for (const auto& heading : kStedmanHeadings) {
        SCOPED_TRACE(std::string(heading.letter));
        // A set ignores which of the two places comes first and shrinks to one element if both
        // belong to the same six, so equality proves one of each.
        std::set<char> sixes = {heading.places[0].sixLetter, heading.places[1].sixLetter};
        EXPECT_EQ(sixes, (std::set<char>{kSlowSixLetter, kQuickSixLetter}));
    }
    // The Q heading lists its quick-six place first.
    const auto q = findStedmanHeading("Q");
    ASSERT_TRUE(q.has_value());
    // Since the order of the two places is not the same in each heading, they must be told apart
    // by sixLetter and not by their slot.
    EXPECT_EQ(q->places[0].sixLetter, 'Q');
    EXPECT_EQ(q->places[0].place, 4);
    EXPECT_FALSE(findStedmanHeading("q"));
    EXPECT_FALSE(findStedmanHeading("B"));
}

// ---------------------------------------------------------------------------------------------

TEST(CallingPositionNames, BobAndSingleDifferOnlyAtIndexFour) {
    // The first argument chooses the names for singles. Index 4 is third's place, made by a bob as
    // "In" and by a single as "Thirds".
    for (int index = 0; index <= 13; ++index) {
        SCOPED_TRACE(index);
        if (index == 4) {
            EXPECT_EQ(callingPositionName(false, index), "In");
            EXPECT_EQ(callingPositionName(true, index), "Thirds");
        } else {
            EXPECT_EQ(callingPositionName(false, index), callingPositionName(true, index));
        }
    }
    EXPECT_EQ(callingPositionName(false, 0), "Home");
    EXPECT_EQ(callingPositionName(false, 1), "Wrong");
    EXPECT_EQ(callingPositionName(false, 2), "Middle");
    EXPECT_EQ(callingPositionName(false, 3), "Before");
    EXPECT_EQ(callingPositionName(true, 13), "Twelveths");
    EXPECT_EQ(callingPositionName(false, 14), "");
    EXPECT_EQ(callingPositionName(true, -1), "");
}

TEST(CallingPositionLetters, MatchTheNamesWhereTheyAreDigits) {
    EXPECT_EQ(callingPositionLetter(0), "H");
    EXPECT_EQ(callingPositionLetter(1), "W");
    EXPECT_EQ(callingPositionLetter(2), "M");
    EXPECT_EQ(callingPositionLetter(3), "I");
    EXPECT_EQ(callingPositionLetter(4), "B");
    EXPECT_EQ(callingPositionLetter(5), "F");
    EXPECT_EQ(callingPositionLetter(6), "V");
    // From index 7 ("Sixths") the letter is the place itself.
    for (int index = 7; index <= 10; ++index)
        EXPECT_EQ(callingPositionLetter(index), std::to_string(index - 1));
    // Index 7 pairs "Sixths" with the letter 6, one less than the index. The letters end at index
    // 10, while the names go on to 13.
    EXPECT_EQ(callingPositionName(false, 7), "Sixths");
    EXPECT_EQ(callingPositionLetter(11), "");
    EXPECT_EQ(callingPositionLetter(-1), "");
}

// ---------------------------------------------------------------------------------------------

TEST(LeadHeadCodes, AreOneBasedPerStage) {
    EXPECT_EQ(leadHeadCodeCount(5), 0);
    EXPECT_EQ(leadHeadCodeCount(6), 8);
    EXPECT_EQ(leadHeadCodeCount(7), 2);
    EXPECT_EQ(leadHeadCodeCount(8), 12);
    EXPECT_EQ(leadHeadCodeCount(9), 0);

    EXPECT_EQ(leadHeadCodeIndex(8, 'a'), 1);
    EXPECT_EQ(leadHeadCodeIndex(8, 'h'), 8);
    // The position counts only the letters the stage uses. With i left out, j follows h as 9; on
    // six bells c is left out too, and e follows b as 3.
    EXPECT_EQ(leadHeadCodeIndex(8, 'j'), 9); // no i
    EXPECT_EQ(leadHeadCodeIndex(8, 'm'), 12);
    EXPECT_EQ(leadHeadCodeIndex(8, 'i'), 0);
    EXPECT_EQ(leadHeadCodeIndex(8, 'x'), 0);
    EXPECT_EQ(leadHeadCodeIndex(8, 'M'), 12);
    EXPECT_EQ(leadHeadCodeIndex(6, 'b'), 2);
    EXPECT_EQ(leadHeadCodeIndex(6, 'c'), 0);
    EXPECT_EQ(leadHeadCodeIndex(6, 'e'), 3);
    EXPECT_EQ(leadHeadCodeIndex(6, 'm'), 8);
    EXPECT_EQ(leadHeadCodeIndex(7, 'p'), 1);
    EXPECT_EQ(leadHeadCodeIndex(7, 'q'), 2);
    EXPECT_EQ(leadHeadCodeIndex(7, 'a'), 0);
    EXPECT_EQ(leadHeadCodeIndex(5, 'a'), 0);
    // The text form takes exactly one letter. A longer or empty text gives 0, the same answer as
    // for an unknown letter.
    EXPECT_EQ(leadHeadCodeIndex(8, std::string_view("B")), 2);
    EXPECT_EQ(leadHeadCodeIndex(8, std::string_view("ab")), 0);
    EXPECT_EQ(leadHeadCodeIndex(8, std::string_view("")), 0);

    for (int stage = 5; stage <= 8; ++stage)
        for (int index = 1; index <= leadHeadCodeCount(stage); ++index) {
            SCOPED_TRACE(std::to_string(stage) + "/" + std::to_string(index));
            const auto letter = leadHeadCodeLetter(stage, index);
            // Checked before front() is called, which is undefined on an empty text. Stage 5 has
            // no codes, so the inner loop does not run for it.
            ASSERT_EQ(letter.size(), 1u);
            EXPECT_EQ(leadHeadCodeIndex(stage, letter.front()), index);
        }
    EXPECT_EQ(leadHeadCodeLetter(8, 0), "");
    EXPECT_EQ(leadHeadCodeLetter(8, 13), "");
    EXPECT_EQ(leadHeadCodeLetter(7, 3), "");
}

TEST(CoursingOrders, AreOrdersOfTheStagesCallingPositionsEndingAtHome) {
    for (int stage = 6; stage <= 8; ++stage) {
        // The positions of the stage are those the generator letters by place.
        const std::string positions = sorted(kBobPlaceLetters[static_cast<std::size_t>(stage - 6)]);
        for (int code = 1; code <= leadHeadCodeCount(stage); ++code) {
            SCOPED_TRACE(std::to_string(stage) + "/" + std::to_string(code));
            const auto order = coursingOrder(stage, code);
            ASSERT_FALSE(order.empty());
            EXPECT_EQ(order.back(), 'H');
            // Equal sorted letters mean that each position of the stage comes exactly as often as
            // it should, none missing and none doubled. On six bells "WFBIH" sorts to "BFHIW".
            EXPECT_EQ(sorted(order), positions);
        }
        EXPECT_EQ(coursingOrder(stage, 0), "");
        EXPECT_EQ(coursingOrder(stage, leadHeadCodeCount(stage) + 1), "");
    }
    EXPECT_EQ(coursingOrder(5, 1), "");
    EXPECT_EQ(coursingOrder(6, 1), "WFBIH");
    EXPECT_EQ(coursingOrder(6, 2), "FIWBH");
    EXPECT_EQ(coursingOrder(7, 1), "MFBIWH");
    EXPECT_EQ(coursingOrder(7, 2), "WIBFMH");
    EXPECT_EQ(coursingOrder(8, 1), "WVFBIMH");
    EXPECT_EQ(coursingOrder(8, 7), "VFBIMWH");
}

TEST(CoursingOrders, LastEntriesRepeatEarlierOnes) {
    EXPECT_EQ(coursingOrder(8, 12), "MIBFVWH");
    EXPECT_EQ(coursingOrder(8, 12), coursingOrder(8, 6));
    EXPECT_EQ(coursingOrder(6, 8), "IBFWH");
    EXPECT_EQ(coursingOrder(6, 8), coursingOrder(6, 4));
    // Apart from those repeats every order of a stage is different.
    for (int stage = 6; stage <= 8; ++stage) {
        std::set<std::string_view> distinct;
        for (int code = 1; code <= leadHeadCodeCount(stage); ++code)
            distinct.insert(coursingOrder(stage, code));
        // The set compares the letters themselves, so a repeated order is dropped. One repeat on 6
        // and on 8 bells leaves 7 of 8 and 11 of 12, and both orders on 7 bells stay.
        EXPECT_EQ(static_cast<int>(distinct.size()),
                  leadHeadCodeCount(stage) - (stage == 7 ? 0 : 1));
    }
}

// ---------------------------------------------------------------------------------------------

TEST(NumericTables, FactorialEntryKIsFactorialOfKLessOne) {
    // Entry 1 is 0 and not 0! = 1, so it is kept out of the loop. The rule begins at entry 2,
    // which is 1! = 1, and runs to entry 9, which is 8! = 40320.
    EXPECT_EQ(kFactorialTable[1], 0);
    for (int k = 2; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(kFactorialTable[static_cast<std::size_t>(k)], factorial(k - 1));
    }
}

TEST(NumericTables, RoundsIndexIsStageFactorialLessOne) {
    for (int stage = 5; stage <= 10; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(roundsIndex(stage), factorial(stage) - 1);
        std::vector<int> rounds;
        for (int b = 1; b <= stage; ++b) rounds.push_back(b);
        // In rounds each bell has all the smaller ones in front of it. On five bells that gives 1
        // + 4 + 18 + 96 = 119, one less than 5!, the highest index a row of that stage can have.
        EXPECT_EQ(roundsIndex(stage), rowIndexOf(rounds));
    }
    // Unknown stages give -1 because 0 is a real index: it belongs to the row with the bells in
    // descending order.
    EXPECT_EQ(roundsIndex(4), -1);
    EXPECT_EQ(roundsIndex(11), -1);
}

TEST(NumericTables, RowStorePartitionSharesFiftyThousandRowsAmongTheBells) {
    for (int stage = 9; stage <= 30; ++stage) {
        SCOPED_TRACE(stage);
        // Whole-number division, so a few rows may be left over: on 9 bells each share is 5555 and
        // 5 of the 50000 remain. Stages outside 9 to 30 give 0.
        EXPECT_EQ(rowStorePartition(stage), 50000 / stage);
    }
    EXPECT_EQ(rowStorePartition(8), 0);
    EXPECT_EQ(rowStorePartition(31), 0);
}

TEST(NumericTables, MusicalRowIndexesAreThoseOfTheNamedRows) {
    for (int stage = 6; stage <= 8; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(musicalRowIndex(MusicalRow::Queens, stage), rowIndexOf(queens(stage)));
        EXPECT_EQ(musicalRowIndex(MusicalRow::Tittums, stage), rowIndexOf(tittums(stage)));
        EXPECT_EQ(musicalRowIndex(MusicalRow::Whittingtons, stage),
                  rowIndexOf(whittingtons(stage)));
    }
    // The rows themselves, so that a fault in the builders above cannot hide one in the table.
    EXPECT_EQ(rowIndexOf({1, 3, 5, 2, 4, 6}), musicalRowIndex(MusicalRow::Queens, 6));
    EXPECT_EQ(rowIndexOf({1, 4, 2, 5, 3, 6}), musicalRowIndex(MusicalRow::Tittums, 6));
    EXPECT_EQ(rowIndexOf({1, 2, 5, 3, 4, 6}), musicalRowIndex(MusicalRow::Whittingtons, 6));
    EXPECT_EQ(rowIndexOf({1, 5, 2, 6, 3, 7, 4, 8}), musicalRowIndex(MusicalRow::Tittums, 8));
    EXPECT_EQ(rowIndexOf({1, 2, 7, 5, 3, 4, 6}), musicalRowIndex(MusicalRow::Whittingtons, 7));
    // Only stages 6 to 8 have stored indexes, and -1 says that a stage has none.
    EXPECT_EQ(musicalRowIndex(MusicalRow::Queens, 5), -1);
    EXPECT_EQ(musicalRowIndex(MusicalRow::Queens, 9), -1);
}

TEST(NumericTables, BackBellPairsFollowTheRollUpKindNumbering) {
    std::set<std::string_view> pairs;
    for (int kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        const auto pair = backBellPair(kind);
        if (kind == 4) {
            EXPECT_EQ(pair, "");
            continue;
        }
        ASSERT_EQ(pair.size(), 2u);
        const int x = pair[0] - '0';
        const int y = pair[1] - '0';
        // The two digits act as a base-three number built from bells 4 to 6: "54" is 1*3 + 0 = 3
        // and "65" is 2*3 + 1 = 7. Kind 4 would be 5 with itself, which is no pair, and so is
        // empty; kinds 0 and 8 would likewise double 4 and 6.
        EXPECT_EQ((x - 4) * 3 + (y - 4), kind);
        pairs.insert(pair);
    }
    EXPECT_EQ(pairs.size(), 6u);
    EXPECT_EQ(backBellPair(0), "");
    EXPECT_EQ(backBellPair(8), "");
}

// ---------------------------------------------------------------------------------------------

TEST(GeneratorLetters, SinglePlacesMatchTheColumnHeadings) {
    // After a single every letter names the place the bell took, as a column heading would.
    for (int stage = 6; stage <= 8; ++stage)
        for (int place = 2; place <= stage; ++place) {
            SCOPED_TRACE(std::to_string(stage) + "/" + std::to_string(place));
            const auto letter = generatorPositionLetter(true, stage, place);
            ASSERT_EQ(letter.size(), 1u);
            // Reads the letter back as a heading, so the generator's output can be understood by
            // the same rules. On eight bells place 7 gives W, whose value -1 leads back to 7.
            EXPECT_EQ(columnHeadingPlace(letter, stage), place);
        }
}

TEST(GeneratorLetters, BobsExchangeTheLettersOfSecondsAndThirds) {
    for (int stage = 6; stage <= 8; ++stage) {
        SCOPED_TRACE(stage);
        // The exchange concerns bobs only and stops at place 3, so code turning a place into a
        // letter must know which call was made.
        EXPECT_EQ(generatorPositionLetter(false, stage, 2), "I");
        EXPECT_EQ(generatorPositionLetter(false, stage, 3), "B");
        EXPECT_EQ(generatorPositionLetter(true, stage, 2), "B");
        EXPECT_EQ(generatorPositionLetter(true, stage, 3), "I");
        for (int place = 4; place <= stage; ++place)
            EXPECT_EQ(generatorPositionLetter(false, stage, place),
                      generatorPositionLetter(true, stage, place));
        EXPECT_EQ(generatorPositionLetter(false, stage, stage), "H");
        EXPECT_EQ(generatorPositionLetter(false, stage, 1), "");
        EXPECT_EQ(generatorPositionLetter(false, stage, stage + 1), "");
    }
    // The same place has a different letter on each stage, because M and W are counted from the
    // back: 5 is two from the end on seven bells and one from the end on six.
    EXPECT_EQ(generatorPositionLetter(false, 8, 5), "V");
    EXPECT_EQ(generatorPositionLetter(false, 7, 5), "M");
    EXPECT_EQ(generatorPositionLetter(false, 6, 5), "W");
    EXPECT_EQ(generatorPositionLetter(false, 5, 2), "");
    EXPECT_EQ(generatorPositionLetter(false, 9, 2), "");
}

TEST(GeneratorLetters, LeadNumbersAreOneCharacter) {
    EXPECT_EQ(leadNumberLetter(1), "1");
    EXPECT_EQ(leadNumberLetter(9), "9");
    // Ten is written 0 to keep to one character. Letters go from A for 11 to L for 22, twelve in
    // all, so unlike the lead head codes they do not leave out I.
    EXPECT_EQ(leadNumberLetter(10), "0");
    EXPECT_EQ(leadNumberLetter(11), "A");
    EXPECT_EQ(leadNumberLetter(22), "L");
    EXPECT_EQ(leadNumberLetter(0), "");
    EXPECT_EQ(leadNumberLetter(23), "");
}

TEST(OrdersOfThree, TwoKindSetDropsTheSingle) {
    // The answer for a set or an entry out of range, so an invalid request places no kind in any
    // slot.
    const OrderOfThree zero{0, 0, 0, 0};
    std::set<OrderOfThree> seen;
    for (int entry = 1; entry <= kOrdersPerSet; ++entry) {
        SCOPED_TRACE(entry);
        const auto three = orderOfThree(0, entry);
        const auto two = orderOfThree(1, entry);
        EXPECT_EQ(three[3], 0);
        EXPECT_EQ(two[3], 0);
        // Each three-kind row places the three kinds in three different slots ...
        std::array<int, 3> slots = {three[0], three[1], three[2]};
        std::sort(slots.begin(), slots.end());
        EXPECT_EQ(slots, (std::array<int, 3>{1, 2, 3}));
        // ... and its two-kind twin is the same row with slot 3 given up.
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(two[i], three[i] == 3 ? 0 : three[i]);
        // Entry 7 repeats entry 1, so only the first six are collected, and these must all differ
        // to reach the count below.
        if (entry <= 6) seen.insert(three);
    }
    EXPECT_EQ(seen.size(), 6u); // the six orders of three things
    EXPECT_EQ(orderOfThree(0, 7), orderOfThree(0, 1));
    EXPECT_EQ(orderOfThree(0, 1), (OrderOfThree{1, 2, 3, 0}));
    EXPECT_EQ(orderOfThree(0, 4), (OrderOfThree{3, 1, 2, 0}));
    // Derived from entry 4 of the first set: 3 1 2 loses its 3 and becomes 0 1 2, with the emptied
    // slot kept in place and the others not moved up.
    EXPECT_EQ(orderOfThree(1, 4), (OrderOfThree{0, 1, 2, 0}));
    EXPECT_EQ(orderOfThree(0, 0), zero);
    EXPECT_EQ(orderOfThree(0, 8), zero);
    EXPECT_EQ(orderOfThree(2, 1), zero);
}

} // namespace
} // namespace tollmarch
