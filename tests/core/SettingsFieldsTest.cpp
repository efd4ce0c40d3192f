/*
 * Feeds setSettingsField texts of the form name=value and checks the Settings record they are
 * written to. The first test runs its accepted assignments against one shared record and reads the
 * fields back afterwards, so their order counts. The second gives each refused text a fresh record
 * and expects a message and no change.
 */
#include "core/SettingsFields.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

TEST(SettingsFields, SetsEachKindOfField) {
    Settings s;
    std::string error;
    const char* assignments[] = {
        "ShowRowNumbers=true", "UserRowStart[0]=1234",    "UserRowWrap[7]=yes",
        "LineForBell[30]=1",   "BellColour[2]=#102030",   "FalseRowColour=1,2,3",
        "ColumnCount=99",      "PrintWhat=PrintAnalysis", "MaxLength=40320",
        "PrinterFont=Courier",
    };
    for (const char* a : assignments)
        EXPECT_TRUE(setSettingsField(s, a, error)) << a << ": " << error;
    EXPECT_TRUE(s.ShowRowNumbers);
    EXPECT_EQ(s.UserRowStart[0], "1234");
    EXPECT_TRUE(s.UserRowWrap[7]);
    EXPECT_TRUE(s.LineForBell[30]);
    EXPECT_EQ(s.BellColour[2], (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(s.FalseRowColour, (Rgb{1, 2, 3}));
    EXPECT_EQ(s.ColumnCount, 15); // brought into its range
    EXPECT_EQ(s.PrintWhat, PrintWhat::PrintAnalysis);
    EXPECT_EQ(s.MaxLength, 6000); // the short range until the long one is chosen
    // The switch must come before the number, because MaxLength is clamped by the range in force
    // when it is assigned: the same 40320 gave 6000 above and is kept whole here.
    ASSERT_TRUE(setSettingsField(s, "LongLengthRange=true", error));
    ASSERT_TRUE(setSettingsField(s, "MaxLength=40320", error));
    EXPECT_EQ(s.MaxLength, 40320);
    EXPECT_EQ(s.PrinterFont, "Courier");
}

TEST(SettingsFields, RefusesWhatDoesNotFit) {
    // UserRowStart has eight entries, so index 8 is one past the end, and bells count from 1, so
    // LineForBell[0] is refused. A colour channel of 300 is an error, whereas a ColumnCount of 99
    // is clamped.
    const char* bad[] = {
        "Nonsense=1",        "ShowRowNumbers",   "ShowRowNumbers=maybe", "UserRowStart[8]=12",
        "LineForBell[0]=1",  "ColumnCount[1]=2", "UserRowStart=12",      "BellColour[1]=300,0,0",
        "ColumnCount=three", "PrintWhat=Paper",
    };
    for (const char* a : bad) {
        Settings s;
        std::string error;
        EXPECT_FALSE(setSettingsField(s, a, error)) << a;
        EXPECT_FALSE(error.empty()) << a;
        EXPECT_EQ(s, Settings{}) << a;
    }
}

} // namespace
} // namespace tollmarch
