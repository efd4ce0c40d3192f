/*
 * Checks the numbering of rows on five to eight bells, the tables that lead from one row to the
 * next by a change code, and the files that store them. The first tests compare the shared
 * tables() with rows worked out as text. TableFiles then gives each test an empty folder, where
 * setUp() writes, checks and loads the files; tests delete or damage some and run it again,
 * expecting tables equal to tables(). The last tests cover start-up with its help pages and the
 * order of the data folders.
 */
#include "core/PermutationTables.h"
#include "TestTables.h"
#include "core/Files.h"
#include "core/PlaceNotation.h"
#include "core/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tollmarch {
namespace {

namespace fs = std::filesystem;

// These values fit a sum in which the bell in place p adds (p - 1)! times the number of smaller
// bells before it. For 13254 that is 1 x 1 + 1 x 2 + 3 x 6 + 3 x 24 = 93. So the row in reverse
// order is 0 and rounds has the highest index.
TEST(RowIndex, KnownIndexes) {
    EXPECT_EQ(rowIndexOf("12345"), 119);
    EXPECT_EQ(rowIndexOf("123456"), 719);
    EXPECT_EQ(rowIndexOf("1234567"), 5039);
    EXPECT_EQ(rowIndexOf("12345678"), 40319);
    EXPECT_EQ(rowIndexOf("54321"), 0);
    EXPECT_EQ(rowIndexOf("87654321"), 0);
    EXPECT_EQ(rowIndexOf("45321"), 1);
    EXPECT_EQ(rowIndexOf("21345"), 118);
    EXPECT_EQ(rowIndexOf("13254"), 93);
    EXPECT_EQ(rowIndexOf("21436587"), 35152);
    EXPECT_EQ(rowIndexOf("21345678"), 40318);
}

TEST(RowIndex, RoundTripsEveryRowOfFiveToEightBells) {
    for (int stage = 5; stage <= 8; ++stage) {
        std::vector<bool> seen(static_cast<std::size_t>(rowCount(stage)));
        for (int i = 0; i < rowCount(stage); ++i) {
            const std::string row = rowFromIndex(i, stage);
            ASSERT_EQ(rowIndexOf(row), i) << row;
            seen[static_cast<std::size_t>(i)] = true;
        }
        // And from the row side: every permutation has its own index.
        std::string row = rounds(stage);
        std::vector<bool> hit(static_cast<std::size_t>(rowCount(stage)));
        // next_permutation reaches every row only when it starts from the lowest, which rounds is.
        // The hit flags then show that no two rows share an index.
        do {
            const int i = rowIndexOf(row);
            ASSERT_FALSE(hit[static_cast<std::size_t>(i)]) << row;
            hit[static_cast<std::size_t>(i)] = true;
            ASSERT_EQ(rowFromIndex(i, stage), row);
        } while (std::next_permutation(row.begin(), row.end()));
    }
}

TEST(TransitionTables, EveryCodeAgreesWithItsPlaceMask) {
    for (int stage = 5; stage <= 8; ++stage) {
        const StageTables& t = tables().forStage(stage);
        ASSERT_EQ(t.codes, changeTableSize(stage));
        // Codes start at 1, as 0 is no change. The expected row comes from applying the place mask
        // to the text, a route that does not use the table being tested.
        for (int code = 1; code <= t.codes; ++code) {
            const std::uint32_t mask = changeCodeMask(stage, code);
            for (int i = 0; i < t.rows; ++i) {
                const std::string after = applyPlaceMaskToRow(rowFromIndex(i, stage), mask);
                ASSERT_EQ(t.transition(code, i), rowIndexOf(after))
                    << stage << " code " << code << " row " << i;
            }
        }
    }
}

// A code has a meaning only together with its stage: code 1 keeps the treble in place on five
// bells but moves every bell on eight.
TEST(TransitionTables, ChangesFromRounds) {
    // "1" on five bells and the cross on eight.
    EXPECT_EQ(tables().next(5, 1, 119), 93);
    EXPECT_EQ(tables().rowText(5, 93), "13254");
    EXPECT_EQ(tables().next(8, 1, 40319), 35152);
    EXPECT_EQ(tables().rowText(8, 35152), "21436587");
}

// '0' needs the treble leading and 7 and 8 in one of certain pairs of places. Being next to each
// other does not settle it: 2nds and 3rds give '0', 5ths and 6ths give '1'. The lookup by index
// must agree with the one by text.
TEST(TransitionTables, TenorsTogetherFlag) {
    EXPECT_EQ(tenorsTogetherFlag("12345678"), '0');
    EXPECT_EQ(tenorsTogetherFlag("21345678"), '1'); // the treble does not lead
    EXPECT_EQ(tenorsTogetherFlag("13527486"), '0'); // 7 in 5ths, 8 in 7ths
    EXPECT_EQ(tenorsTogetherFlag("15738264"), '0'); // 7 in 3rds, 8 in 5ths
    EXPECT_EQ(tenorsTogetherFlag("13527846"), '1'); // 7 in 5ths, 8 in 6ths
    EXPECT_EQ(tenorsTogetherFlag("17856342"), '0'); // 7 in 2nds, 8 in 3rds
    EXPECT_EQ(tables().tenorsTogetherFlag(40319), '0');
    EXPECT_EQ(tables().tenorsTogetherFlag(40318), '1');
}

TEST(TransitionTables, FingerprintsOfTheFilesAreThoseOfTheComputedTables) {
    for (int stage = 5; stage <= 8; ++stage) {
        const StageTables& t = tables().forStage(stage);
        EXPECT_EQ(tableFingerprint(t.transitionBytes()), expectedTransitionFingerprint(stage))
            << stage;
        EXPECT_EQ(tableFingerprint(t.rowTextBytes()), expectedRowTextFingerprint(stage)) << stage;
        EXPECT_EQ(t.transitionBytes().size(), transitionFileSize(stage));
        EXPECT_EQ(t.rowTextBytes().size(), rowTextFileSize(stage));
    }
    // One changed byte anywhere changes the fingerprint.
    std::string bytes(tables().forStage(6).transitionBytes());
    // This flips one bit in a copy, so the shared tables stay as they were for other tests.
    bytes[bytes.size() / 2] ^= 1;
    EXPECT_NE(tableFingerprint(bytes), expectedTransitionFingerprint(6));
}

// Row 0 is also a real row, 87654321, so a result of 0 does not by itself show that the code was
// 0.
TEST(TransitionTables, CodeZeroLeadsToRowZero) {
    EXPECT_EQ(tables().next(8, 0, 40319), 0);
}

class TableFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the folders of different tests apart. Removing the folder first
        // clears what an interrupted run may have left.
        folder = fs::temp_directory_path() /
                 ("tollmarch-tables-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Not the SetUp above, which differs only in case: this runs the code under test. Calling it
    // again in one test works on the files the earlier call left, and progress goes on collecting.
    TableSetup setUp() { return setUpTables(folder, progress, pump); }

    std::string read(const std::string& name) {
        std::string error;
        return readWholeFile(folder / name, error).value_or("");
    }

    struct Progress : StartupProgress {
        std::vector<std::string> statuses;
        std::vector<std::string> notices;
        int maximum = 0, value = 0;
        void setStatus(std::string_view t) override { statuses.emplace_back(t); }
        void setMaximum(int m) override { maximum = m; }
        void setValue(int v) override { value = v; }
        void notice(std::string_view t) override { notices.emplace_back(t); }
    } progress;
    NullEventPump pump;
    fs::path folder;
};

TEST_F(TableFiles, AreWrittenWithTheirExactSizesAndFormats) {
    const TableSetup setup = setUp();
    ASSERT_TRUE(setup.ok()) << setup.error;
    EXPECT_EQ(setup.written.size(), 8u);
    // A bin file has four bytes for each code and row: bin5 is 7 codes x 120 rows x 4 = 3360. An
    // rbin line is the row and CR LF, so 5 + 2 = 7 bytes; on eight bells the tenors-together flag
    // adds one, making 8 + 1 + 2 = 11.
    const std::pair<const char*, std::uintmax_t> sizes[] = {
        {"bin5.tab", 3360},      {"bin6.tab", 34560},       {"bin7.tab", 383040},
        {"bin8.tab", 5322240},   {"rbin5.tab", 120 * 7},    {"rbin6.tab", 720 * 8},
        {"rbin7.tab", 5040 * 9}, {"rbin8.tab", 40320 * 11},
    };
    for (const auto& [name, size] : sizes) EXPECT_EQ(fs::file_size(folder / name), size) << name;

    const std::string rbin8 = read("rbin8.tab");
    EXPECT_EQ(rbin8.substr(rbin8.size() - 11), "123456780\r\n"); // rounds, the last line
    EXPECT_EQ(rbin8.substr(40318 * 11, 11), "213456781\r\n");
    EXPECT_EQ(read("rbin5.tab").substr(0, 7), "54321\r\n");

    // bin5: code 1 ("1") applied to rounds, index 119, stored little-endian.
    const std::string bin5 = read("bin5.tab");
    // The file has no block for code 0, so code 1 starts at byte 0. Reading unsigned bytes keeps
    // values above 127 from turning negative when they are joined.
    const auto* b = reinterpret_cast<const unsigned char*>(bin5.data()) + 119 * 4;
    EXPECT_EQ(b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24), 93);
    // bin8: the block of code 2 starts after the 40320 entries of code 1.
    const std::string bin8 = read("bin8.tab");
    const auto* c = reinterpret_cast<const unsigned char*>(bin8.data()) + (40320 + 40319) * 4;
    EXPECT_EQ(c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24), rowIndexOf("12436587"));

    EXPECT_EQ(progress.statuses.front(), "Preparing Data Files for First Use");
    EXPECT_EQ(progress.statuses.back(), "Initialising");
    EXPECT_EQ(progress.value, 40);
    EXPECT_TRUE(progress.notices.empty());

    // What was loaded is what is computed.
    for (int stage = 5; stage <= 8; ++stage)
        EXPECT_EQ(setup.tables.forStage(stage), tables().forStage(stage));
}

TEST_F(TableFiles, PresentFilesAreNotWrittenAgain) {
    ASSERT_TRUE(setUp().ok());
    const auto before = fs::last_write_time(folder / "bin8.tab");
    // progress still holds the first run's statuses; once cleared, it shows that the second run
    // skipped the preparing step.
    progress.statuses.clear();
    const TableSetup again = setUp();
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.written.empty());
    EXPECT_EQ(fs::last_write_time(folder / "bin8.tab"), before);
    EXPECT_EQ(progress.statuses, std::vector<std::string>{"Initialising"});
}

TEST_F(TableFiles, OnlyTheMissingFileIsWritten) {
    ASSERT_TRUE(setUp().ok());
    fs::remove(folder / "bin6.tab");
    const TableSetup again = setUp();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.written, std::vector<std::string>{"bin6.tab"});
    // A missing row-text file is written too, although every binary file is there.
    fs::remove(folder / "rbin7.tab");
    const TableSetup third = setUp();
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third.written, std::vector<std::string>{"rbin7.tab"});
    EXPECT_EQ(third.tables.forStage(7), tables().forStage(7));
}

TEST_F(TableFiles, DamagedFilesAreRebuiltAndReported) {
    ASSERT_TRUE(setUp().ok());
    // A short file, a file of the right size with a wrong entry, and a row file with two
    // lines exchanged.
    fs::resize_file(folder / "bin7.tab", 1000);
    {
        // Opening for both input and output keeps the contents; output alone would empty the file.
        std::fstream f(folder / "bin8.tab", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4 * 12345);
        // Index 1 is a valid row, so neither the file size nor a range check would reveal this
        // entry; the contents must be compared.
        const char wrong[4] = {1, 0, 0, 0};
        f.write(wrong, 4);
    }
    {
        std::string rbin6 = read("rbin6.tab");
        // A six-bell line is 6 + 2 = 8 bytes, so this exchanges the first two lines. The size
        // stays the same and each line is still a proper row, but in the wrong place.
        std::swap_ranges(rbin6.begin(), rbin6.begin() + 8, rbin6.begin() + 8);
        std::string error;
        ASSERT_TRUE(writeFileAtomically(folder / "rbin6.tab", rbin6, error));
    }
    const TableSetup setup = setUp();
    ASSERT_TRUE(setup.ok()) << setup.error;
    EXPECT_EQ(setup.notices.size(), 3u);
    for (int stage = 5; stage <= 8; ++stage)
        EXPECT_EQ(setup.tables.forStage(stage), tables().forStage(stage));
    // The files on disk are sound again.
    const TableSetup after = setUp();
    // Nothing written and nothing reported shows that the repair reached the disk and not just the
    // loaded tables.
    EXPECT_TRUE(after.written.empty());
    EXPECT_TRUE(after.notices.empty());
}

TEST_F(TableFiles, AStageIsLoadedOnlyWhenFirstUsed) {
    ASSERT_TRUE(setUp().ok());
    fs::resize_file(folder / "bin7.tab", 10); // damaged after the files were prepared
    // Constructing the tables reads no stage. The const calls below load them: next() loads eight
    // bells only, and the short bin7.tab is not noticed until forStage(7) asks for it.
    const PermutationTables lazy(folder);
    EXPECT_FALSE(lazy.complete());
    EXPECT_EQ(lazy.next(8, 1, 40319), 35152);
    EXPECT_TRUE(lazy.takeNotices().empty()); // eight bells is sound and nothing else was read
    EXPECT_EQ(lazy.forStage(7), tables().forStage(7));
    const auto notices = lazy.takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("bin7.tab was damaged and has been rebuilt"), std::string::npos);
    EXPECT_EQ(fs::file_size(folder / "bin7.tab"), transitionFileSize(7));
}

TEST_F(TableFiles, ACheckedFileIsCheckedAgainWhenItChanges) {
    ASSERT_TRUE(setUp().ok());
    EXPECT_TRUE(fs::exists(folder / "bin6.tab.ok"));
    // Damage the file in place, keeping its size: the remembered check no longer fits it.
    {
        std::fstream f(folder / "bin6.tab", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x7f');
    }
    // The write above may fall within the same clock tick as the first one, leaving size and time
    // both unchanged. Moving the time on by five seconds makes the difference certain.
    fs::last_write_time(folder / "bin6.tab",
                        fs::last_write_time(folder / "bin6.tab") + std::chrono::seconds(5));
    const PermutationTables again(folder);
    EXPECT_EQ(again.forStage(6), tables().forStage(6));
    EXPECT_EQ(again.takeNotices().size(), 1u);
}

TEST_F(TableFiles, GoToTheUsersFolderWhenTheProgramsFolderIsReadOnly) {
    const fs::path missing = folder / "does-not-exist";
    // A missing folder plays the part of a read-only one, since neither can take a new file.
    EXPECT_EQ(chooseTableFolder(missing, folder / "user"), folder / "user");
    EXPECT_EQ(chooseTableFolder(folder, folder / "user"), folder);
}

TEST_F(TableFiles, StartUpReportsAMissingHelpFile) {
    StartupOptions options;
    options.programFolder = folder;
    options.tableFolder = folder;
    options.requireHelp = true;
    const ProgramData data = startUp(options, progress, pump);
    EXPECT_FALSE(data.ok());
    EXPECT_EQ(data.fatalError, "Help File\n" + (folder / "help" / "help0.txt").string() +
                                   "\nIs Missing\nPlease re-install Tollmarch");

    fs::create_directories(folder / "help");
    for (int j = 0; j < 4; ++j) {
        // Binary mode keeps CR LF as written on every platform. The text is expected back with the
        // line breaks removed and no space put in their place.
        std::ofstream out(folder / "help" / ("help" + std::to_string(j) + ".txt"),
                          std::ios::binary);
        out << "first\r\nsecond " << j << "\r\n";
    }
    const ProgramData ready = startUp(options, progress, pump);
    ASSERT_TRUE(ready.ok()) << ready.fatalError;
    EXPECT_EQ(ready.helpTexts[2], "firstsecond 2");
    ASSERT_NE(ready.tables, nullptr);
    // Start-up leaves all stages loaded, unlike tables constructed directly on a folder.
    EXPECT_TRUE(ready.tables->complete());
}

// The help pages and the library are looked for beside the program, then under the prefix it
// was installed to (PREFIX/bin beside PREFIX/share/tollmarch, wherever the prefix is), then in
// the configured data folder; never one folder twice.
TEST(DataFolders, BesideTheProgramThenUnderItsPrefixThenWhereTheBuildInstalls) {
    const auto folders = dataFolders("/opt/ringing/bin");
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], fs::path("/opt/ringing/bin"));
    EXPECT_EQ(folders[1], fs::path("/opt/ringing/share/tollmarch"));
    // The last two programs are placed around the last folder in the list, where candidates are
    // likely to coincide. If that folder is PREFIX/share/tollmarch, then PREFIX/bin leads to it
    // both through the prefix and through the configured path, and it must still be listed once.
    for (const fs::path& program : {fs::path("/opt/ringing/bin"), folders.back().parent_path(),
                                    folders.back().parent_path().parent_path() / "bin"}) {
        const auto list = dataFolders(program);
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j)
                EXPECT_NE(list[i], list[j]) << program;
    }
}

} // namespace
} // namespace tollmarch
