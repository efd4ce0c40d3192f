/*
 * Checks the stage helpers: stage names to bell counts and back, the opening row at each stage, a
 * bell's number from its character, title case, and the row form indexed from 1. Bells above ten
 * change letters past sixteen bells, so the lookups are tried on both sides of that change. In the
 * name and bell lookups 0 means no match.
 */
#include "core/Stage.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

TEST(Stage, NamesMatchWholeWordsInAnyCase) {
    EXPECT_EQ(stageFromName("major"), 8);
    EXPECT_EQ(stageFromName("MaJoR"), 8);
    EXPECT_EQ(stageFromName("doubles"), 5);
    EXPECT_EQ(stageFromName("Thirty"), 30);
    EXPECT_EQ(stageFromName("twentyone"), 21);
    // One letter too many or too few gives 0, so a prefix never passes for a stage.
    EXPECT_EQ(stageFromName("majors"), 0);
    EXPECT_EQ(stageFromName("majo"), 0);
    EXPECT_EQ(stageFromName(""), 0);
    for (int stage = 5; stage <= 30; ++stage) EXPECT_EQ(stageFromName(stageName(stage)), stage);
}

TEST(Stage, RoundsUsesTheStagesAlphabet) {
    EXPECT_EQ(rounds(5), "12345");
    EXPECT_EQ(rounds(10), "1234567890");
    EXPECT_EQ(rounds(12), "1234567890ET");
    EXPECT_EQ(rounds(16), "1234567890ETABCD");
    // Here bell 11 is a, where sixteen bells and fewer use E.
    EXPECT_EQ(rounds(18), "1234567890abcdefgh");
    EXPECT_EQ(rounds(30), "1234567890abcdefghjklmnpqrstuv");
}

TEST(Stage, BellLookupsAreExact) {
    EXPECT_EQ(bellNumber('E', bellAlphabet(12)), 11);
    EXPECT_EQ(bellNumber('T', bellAlphabet(12)), 12);
    EXPECT_EQ(bellNumber('e', bellAlphabet(12)), 0);
    EXPECT_EQ(bellNumber('E', bellAlphabet(17)), 0);
    EXPECT_EQ(bellNumber('T', bellAlphabet(20)), 0);
    // No i and no o above sixteen bells.
    EXPECT_EQ(bellNumber('a', bellAlphabet(20)), 11);
    EXPECT_EQ(bellNumber('h', bellAlphabet(20)), 18);
    // With i left out, j follows h directly: h is 18 and j is 19.
    EXPECT_EQ(bellNumber('j', bellAlphabet(20)), 19);
    EXPECT_EQ(bellNumber('n', bellAlphabet(30)), 23);
    EXPECT_EQ(bellNumber('p', bellAlphabet(30)), 24);
    EXPECT_EQ(bellNumber('v', bellAlphabet(30)), 30);
    EXPECT_EQ(bellNumber('i', bellAlphabet(30)), 0);
    EXPECT_EQ(bellNumber('o', bellAlphabet(30)), 0);
}

TEST(Stage, TitleCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"treble bob", "Treble Bob"},
        {"double oxford", "Double Oxford"},
        {"london no3", "London No3"},
        {"", ""},
        {"a  b", "A  B"},
        {"cambridge", "Cambridge"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(titleCase(in), out);
    }
}

TEST(Stage, WorkingRowRoundTrip) {
    const std::string row = "1234567890ETABCD";
    WorkingRow w = rowToWorking(row);
    // Index 0 is a filler, so place 11 is w[11], the E.
    EXPECT_EQ(w[0], '\0');
    EXPECT_EQ(w[11], 'E');
    EXPECT_EQ(workingToRow(w, 16), row);
    // The count passed in sets the length, not the row stored.
    EXPECT_EQ(workingToRow(w, 8), "12345678");
}

} // namespace
} // namespace tollmarch
