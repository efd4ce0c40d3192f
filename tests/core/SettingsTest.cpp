/*
 * Pins down the values a new Settings record starts with and the ranges its numbers are held to.
 * The defaults tests read a record nobody has touched, so a changed default shows up here as a
 * failure. The range tests call the clamp functions directly and compare the results with literal
 * limits. MaxLength is tested apart from the other numbers, since its upper limit depends on
 * another field of the same record.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tollmarch {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

TEST(SettingsDefaults, BlueLineBellsStartUndrawnTrebleRedOthersBlue) {
    const Settings s;
    // Bell numbers index the arrays directly, so bells 1 to 30 need 31 entries. Entry 0 belongs to
    // no bell, and the loop leaves it out.
    for (int bell = 1; bell <= 30; ++bell) {
        SCOPED_TRACE(bell);
        const auto i = static_cast<std::size_t>(bell);
        EXPECT_FALSE(s.LineForBell[i]);
        EXPECT_EQ(s.BellColour[i], bell == 1 ? kRed : kBlue);
    }
    EXPECT_EQ(s.LineForBell.size(), 31u);
    EXPECT_EQ(s.BellColour.size(), 31u);
}

TEST(SettingsDefaults, OutputLayout) {
    const Settings s;
    EXPECT_TRUE(s.AutoColumns);
    EXPECT_EQ(s.ColumnCount, 1);
    EXPECT_TRUE(s.AutoRows);
    EXPECT_EQ(s.ColumnRows, 2);
    EXPECT_TRUE(s.AutoLength);
    EXPECT_EQ(s.DisplayRows, 1);
    EXPECT_EQ(s.BlueLineWidth, 20);
    EXPECT_EQ(s.BlueLineHeight, 20);
    EXPECT_EQ(s.BlueLineThickness, 1);
    EXPECT_FALSE(s.ShowRowNumbers);
    EXPECT_TRUE(s.ShowFalseRows);
    EXPECT_EQ(s.FalseRowColour, (Rgb{255, 128, 128}));
    EXPECT_TRUE(s.ShowBellNumbers);
    EXPECT_TRUE(s.ShowPartEnds);
    EXPECT_TRUE(s.ShowCallInfo);
    EXPECT_TRUE(s.ShowSplices);
    EXPECT_TRUE(s.ShowInsertions);
    EXPECT_TRUE(s.ShowCRUs);
    // The roll-up colour is not quite pure green; only the swatch starts at (0, 255, 0).
    EXPECT_EQ(s.CRUColour, (Rgb{0, 255, 17}));
    EXPECT_NE(s.CRUColour, (Rgb{0, 255, 0}));
    EXPECT_FALSE(s.ShowMethodName);
    EXPECT_FALSE(s.ShowPlaceBellStarts);
}

TEST(SettingsDefaults, AnalysisReportsEverySectionAndNoUserRows) {
    const Settings s;
    EXPECT_TRUE(s.AnalyseSplicing);
    EXPECT_TRUE(s.AnalyseMusic);
    EXPECT_TRUE(s.AnalyseUserRows);
    EXPECT_TRUE(s.AnalyseSplitTenors);
    EXPECT_TRUE(s.AnalyseAllTheWork);
    EXPECT_TRUE(s.AnalyseCRUs);
    EXPECT_TRUE(s.AnalyseFalseRows);
    // An ASSERT, because the loop below indexes entries 0 to 7 and must not run on a shorter
    // array.
    ASSERT_EQ(s.UserRowStart.size(), 8u);
    for (std::size_t t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(s.UserRowStart[t].empty());
        EXPECT_TRUE(s.UserRowEnd[t].empty());
        EXPECT_FALSE(s.UserRowWrap[t]);
    }
}

TEST(SettingsDefaults, RingingAndPrinting) {
    const Settings s;
    EXPECT_EQ(s.ExtraRoundBlocks, 0);
    EXPECT_TRUE(s.RepeatComposition);
    EXPECT_EQ(s.MaxLength, 6000);
    EXPECT_FALSE(s.LongLengthRange);
    EXPECT_TRUE(s.Portrait);
    EXPECT_TRUE(s.PortraitLayout);
    EXPECT_EQ(s.TopMargin, 0);
    EXPECT_EQ(s.LeftMargin, 0);
    EXPECT_FALSE(s.ColourPrinting);
    EXPECT_EQ(s.PrintWhat, PrintWhat::PrintOutput);
    EXPECT_EQ(s.PrinterFont, "Arial");
}

TEST(SettingsDefaults, DefaultsIsAFreshRecord) {
    EXPECT_EQ(Settings::defaults(), Settings{});
    Settings changed;
    // Both changes touch the last entry of an array, so an equality that skipped the arrays or
    // stopped short of their ends would fail here.
    changed.BellColour[30] = kRed;
    EXPECT_NE(changed, Settings::defaults());
    // Start again from a fresh record, so that the second inequality rests on UserRowEnd alone and
    // not on the colour changed above.
    changed = Settings{};
    changed.UserRowEnd[7] = "78";
    EXPECT_NE(changed, Settings::defaults());
}

TEST(SettingsRanges, EachNumberIsClampedToItsControlsRange) {
    struct Case {
        const char* field;
        // These clamps are static and need no record, which lets one table hold them all.
        // clampMaxLength reads LongLengthRange from its record and so has its own test below.
        std::function<int(int)> clamp;
        int min;
        int max;
    };
    const Case cases[] = {
        {"ColumnCount", Settings::clampColumnCount, 1, 15},
        {"ColumnRows", Settings::clampColumnRows, 2, 224},
        {"DisplayRows", Settings::clampDisplayRows, 1, 5040},
        {"BlueLineWidth", Settings::clampBlueLineWidth, 5, 100},
        {"BlueLineHeight", Settings::clampBlueLineHeight, 5, 100},
        {"BlueLineThickness", Settings::clampBlueLineThickness, 1, 10},
        {"ExtraRoundBlocks", Settings::clampExtraRoundBlocks, 0, 336},
        {"TopMargin/LeftMargin", Settings::clampMargin, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // One step outside each end must come back to that end, and the ends themselves must pass
        // unchanged, which catches a limit that is off by one.
        EXPECT_EQ(c.clamp(c.min - 1), c.min);
        EXPECT_EQ(c.clamp(c.min), c.min);
        EXPECT_EQ(c.clamp(c.max), c.max);
        EXPECT_EQ(c.clamp(c.max + 1), c.max);
        EXPECT_EQ(c.clamp(-100000), c.min);
        // A value well inside must be left as it is: for ColumnRows (2 + 224) / 2 = 113 goes in
        // and 113 comes out.
        const int middle = (c.min + c.max) / 2;
        EXPECT_EQ(c.clamp(middle), middle);
    }
}

TEST(SettingsRanges, DefaultsLieInsideTheirRanges) {
    const Settings s;
    // Several defaults sit exactly on a limit, such as ColumnCount 1, ColumnRows 2 and margin 0 at
    // the bottom and MaxLength 6000 at the top, so contains has to count both ends as inside.
    EXPECT_TRUE(kColumnCountRange.contains(s.ColumnCount));
    EXPECT_TRUE(kColumnRowsRange.contains(s.ColumnRows));
    EXPECT_TRUE(kDisplayRowsRange.contains(s.DisplayRows));
    EXPECT_TRUE(kBlueLineWidthRange.contains(s.BlueLineWidth));
    EXPECT_TRUE(kBlueLineHeightRange.contains(s.BlueLineHeight));
    EXPECT_TRUE(kBlueLineThicknessRange.contains(s.BlueLineThickness));
    EXPECT_TRUE(kExtraRoundBlocksRange.contains(s.ExtraRoundBlocks));
    EXPECT_TRUE(kMarginRange.contains(s.TopMargin));
    EXPECT_TRUE(kMarginRange.contains(s.LeftMargin));
    EXPECT_TRUE(s.maxLengthRange().contains(s.MaxLength));
    EXPECT_EQ(kMarginUnitTwips, 50);
}

TEST(SettingsRanges, MaxLengthRangeFollowsTheLongRangeChoice) {
    Settings s;
    EXPECT_EQ(s.maxLengthRange(), (IntRange{1, 6000}));
    EXPECT_EQ(s.clampMaxLength(40320), 6000);
    EXPECT_EQ(s.clampMaxLength(0), 1);
    EXPECT_EQ(s.clampMaxLength(5040), 5040);

    // Only the flag changes from here on; the same record now clamps to the longer range, and the
    // lower limit stays 1.
    s.LongLengthRange = true;
    EXPECT_EQ(s.maxLengthRange(), (IntRange{1, 40320}));
    EXPECT_EQ(s.clampMaxLength(40320), 40320);
    EXPECT_EQ(s.clampMaxLength(40321), 40320);
    // 6001 is the first length the short range would cut.
    EXPECT_EQ(s.clampMaxLength(6001), 6001);
    EXPECT_EQ(s.clampMaxLength(0), 1);

    // The static overload takes the choice as an argument, so a range can be looked up without a
    // record.
    EXPECT_EQ(Settings::maxLengthRange(false), kMaxLengthShortRange);
    EXPECT_EQ(Settings::maxLengthRange(true), kMaxLengthLongRange);
}

// Each unequal pair differs in a single channel, so leaving any one channel out of the comparison
// fails exactly one of these lines.
TEST(Rgb, EqualityComparesEveryChannel) {
    EXPECT_EQ((Rgb{1, 2, 3}), (Rgb{1, 2, 3}));
    EXPECT_NE((Rgb{1, 2, 3}), (Rgb{0, 2, 3}));
    EXPECT_NE((Rgb{1, 2, 3}), (Rgb{1, 0, 3}));
    EXPECT_NE((Rgb{1, 2, 3}), (Rgb{1, 2, 0}));
}

} // namespace
} // namespace tollmarch
