#include "core/PlaceNotation.h"

#include <gtest/gtest.h>

#include <vector>

namespace tollmarch {
namespace {

struct Compiled {
    bool flag;
    std::vector<StoredChange> changes;
};

Compiled compile(std::string_view text, int stage, int from = 0) {
    ChangeArray changes;
    int slot = from;
    const bool flag = compileNotation(text, changes, slot, stage);
    Compiled out{flag, {}};
    for (int i = from; i < slot; ++i) out.changes.push_back(changes.at(i));
    return out;
}

struct NotationCase {
    const char* text;
    int stage;
    bool flag;
    std::vector<StoredChange> changes;
};

TEST(PlaceNotation, CompilesByTableOnSmallStages) {
    const NotationCase cases[] = {
        {"x16x16x", 6, true, {1, 4, 1, 4, 1}},
        {"-16-16-", 6, true, {1, 4, 1, 4, 1}},
        {"3.1.7.1.7", 7, true, {2, 1, 4, 1, 4}},
        {"31", 7, true, {2, 1}}, // 1 is lower than 3, so a new change begins
        {"x", 6, true, {1}},
        {"x16.", 6, true, {1, 4}}, // a trailing full stop is ignored
        {"4", 6, true, {3}},       // implied place 1: 14
        {"3", 6, true, {6}},       // implied top place: 36
        {"5", 8, true, {10}},      // 58
        {"x38x14x1258x36x14x58x16x78",
         8,
         true,
         {1, 8, 1, 3, 1, 16, 1, 7, 1, 3, 1, 10, 1, 4, 1, 11}},
        {"x38x14x1258x36x14x58x16x", 8, true, {1, 8, 1, 3, 1, 16, 1, 7, 1, 3, 1, 10, 1, 4, 1}},
        {"1", 5, true, {1}},
        {"x", 5, true, {1}}, // entry 1 on an odd stage is the change 1
        // A full stop after a cross only separates it from the next change.
        {"x.38.x.14", 8, true, {1, 8, 1, 3}},
        {"-.16.-", 6, true, {1, 4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.stage));
        const Compiled got = compile(c.text, c.stage);
        EXPECT_EQ(got.flag, c.flag);
        EXPECT_EQ(got.changes, c.changes);
    }
}

TEST(PlaceNotation, RejectsTextThatIsNotNotationOnSmallStages) {
    // 13 on seven bells: none of 13, 113, 1137 and 137 is a change.
    const NotationCase cases[] = {
        {"13", 7, false, {}},           {"367", 7, false, {}}, // no code on seven bells
        {"x16x9", 6, false, {1, 4, 1}}, // a bell above the stage; what came before stays
        {"abc", 8, false, {}},          {"0", 8, false, {}},   {"x16/", 6, false, {1, 4}},
        {"16..16", 6, false, {4}},      {"", 6, false, {}},    {"14,12", 6, false, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.stage));
        const Compiled got = compile(c.text, c.stage);
        EXPECT_EQ(got.flag, c.flag);
        EXPECT_EQ(got.changes, c.changes);
    }
}

TEST(PlaceNotation, CompilesPlaceMasksOnLargeStages) {
    const NotationCase cases[] = {
        {"x1x", 10, true, {0, 513, 0}}, // place 1 needs the top place 10
        {"x14x", 10, true, {0, 9, 0}},
        {"x3T", 12, true, {0, 2052}}, // places 3 and 12
        {"x3t", 12, true, {0}},       // t is no bell: the compilation ends there
        {"30", 10, true, {4 + 512}},  // places 3 and 10 (bell 10 is "0")
        {"1250", 10, true, {1 + 2 + 16 + 512}},
        {"3.1.9.1", 9, true, {4, 1, 256, 1}},
        {"ET", 12, true, {1024 + 2048}},
        {"9", 9, true, {256}},
        {"31", 11, true, {4, 1}},          // the closing of 3 adds no top place
        {"x.30.x", 10, true, {0, 516, 0}}, // a full stop after a cross is a separator
        {"x30x14", 10, true, {0, 516, 0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.stage));
        const Compiled got = compile(c.text, c.stage);
        EXPECT_EQ(got.flag, c.flag);
        EXPECT_EQ(got.changes, c.changes);
    }
}

TEST(PlaceNotation, StoreBeyondTheChangeArrayIsRefused) {
    ChangeArray changes;
    int slot = 439;
    EXPECT_THROW(compileNotation("x16x", changes, slot, 6), CapacityExceeded);
    EXPECT_EQ(changes.at(439), 1);
    EXPECT_EQ(changes.at(440), 4);
    int bigSlot = 440;
    EXPECT_THROW(compileNotation("x1x", changes, bigSlot, 10), CapacityExceeded);
}

TEST(PlaceNotation, AppliesPlaceMasks) {
    struct Case {
        const char* row;
        std::uint32_t mask;
        const char* after;
    };
    const Case cases[] = {
        {"123456789", 0, "214365879"}, // the top bell stays on an odd stage
        {"1234567890", 0, "2143658709"},
        {"1234567890", 4, "2135476980"}, // 3 rings as 3 and 10
        {"1234567890", 2, "1243658709"}, // 2 rings as 1 and 2
        {"1234567890", 1 + 512, "1325476980"},
        {"12345", 1, "13254"},
        {"1234567890ET", 1024 + 2048, "2143658709ET"},
        {"1234567890ET", 2052, "213547698E0T"}, // 3 and 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " mask " + std::to_string(c.mask));
        EXPECT_EQ(applyPlaceMaskToRow(c.row, c.mask), c.after);
    }
}

TEST(PlaceNotation, MaskAppliedTwiceRestoresTheRow) {
    // Every change is its own inverse; a stray implied place would break that.
    for (int stage = 9; stage <= 30; ++stage) {
        const std::string start = rounds(stage);
        for (std::uint32_t mask : {0u, 1u, 2u, 4u, 9u, 1u << (stage - 1), 0x15u, 0x3u}) {
            SCOPED_TRACE(std::to_string(stage) + " mask " + std::to_string(mask));
            const std::string once = applyPlaceMaskToRow(start, mask);
            EXPECT_NE(once, start);
            EXPECT_EQ(applyPlaceMaskToRow(once, mask), start);
        }
    }
}

TEST(PlaceNotation, ChangeTablesHaveTheirSizes) {
    EXPECT_EQ(changeTable(5).size(), 7u);
    EXPECT_EQ(changeTable(6).size(), 12u);
    EXPECT_EQ(changeTable(7).size(), 19u);
    EXPECT_EQ(changeTable(8).size(), 33u);
    for (int stage = 5; stage <= 8; ++stage)
        EXPECT_EQ(static_cast<int>(changeTable(stage).size()), changeTableSize(stage));
    EXPECT_TRUE(changeTable(9).empty());
}

} // namespace
} // namespace tollmarch
