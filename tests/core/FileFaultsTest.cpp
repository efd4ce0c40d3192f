// Files that cannot be read or written, or that are damaged: compositions, output, rows and
// Save All files, table files, library and help files. Every fault is reported with the
// file's path and the reason, nothing throws, and a save that fails leaves the file it would
// have replaced exactly as it was, with no half-written file beside it.
//
// The faults are made so that they hold for every user, the superuser included: a folder
// where a file should be, a path through a file, a missing folder, a pipe, and a write cut
// short by the file-size limit. Permission faults are added when the tests do not run as the
// superuser, whom permissions do not stop.
#include "TestTables.h"
#include "core/Files.h"
#include "core/HelpMarkup.h"
#include "core/MethodLibrary.h"
#include "core/PermutationTables.h"
#include "core/Startup.h"
#include "core/Text.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "output/OutputText.h"
#include "output/RowsText.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollmarch {
namespace {

namespace fs = std::filesystem;

class FileFaults : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tollmarch-faults-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }

    static void put(const fs::path& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string get(const fs::path& path) {
        std::string error;
        return readWholeFile(path, error).value_or("(unreadable)");
    }
    /// Files in the folder whose names begin with `name` other than `name` itself: what a
    /// failed save could leave behind.
    std::vector<std::string> leftBeside(const fs::path& path) const {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(path.parent_path())) {
            const std::string n = entry.path().filename().string();
            if (n != path.filename().string() && n.starts_with(path.filename().string()))
                left.push_back(n);
        }
        return left;
    }

    /// A place where a file cannot be, with the reason the system gives.
    struct BadPlace {
        std::string what;
        fs::path path;
        std::string reason;
    };
    /// Places where no file can be read or written, whoever runs the tests.
    std::vector<BadPlace> badPlaces() {
        fs::create_directories(folder / "a-folder");
        put(folder / "a-file", "text");
        return {
            {"a folder in its place", folder / "a-folder", "Is a directory"},
            {"a path through a file", folder / "a-file" / "inside.txt", "Not a directory"},
            {"a missing folder", folder / "no-such-folder" / "file.txt",
             "No such file or directory"},
        };
    }

    static bool superuser() { return ::geteuid() == 0; }

    fs::path folder;
};

// --- reading --------------------------------------------------------------------------------

TEST_F(FileFaults, ReadingReportsThePathAndTheReason) {
    std::vector<BadPlace> places = badPlaces();
    places.push_back({"a missing file", folder / "missing.txt", "No such file or directory"});
    ::mkfifo((folder / "a-pipe").c_str(), 0600);
    // A pipe would block a read for ever; it is refused at once.
    places.push_back({"a pipe", folder / "a-pipe", "not a regular file"});
    if (!superuser()) {
        put(folder / "unreadable.txt", "secret");
        fs::permissions(folder / "unreadable.txt", fs::perms::none);
        places.push_back({"an unreadable file", folder / "unreadable.txt", "Permission denied"});
    }
    for (const BadPlace& place : places) {
        SCOPED_TRACE(place.what);
        std::string error;
        std::optional<std::string> bytes;
        EXPECT_NO_THROW(bytes = readWholeFile(place.path, error));
        EXPECT_FALSE(bytes.has_value());
        EXPECT_EQ(error, place.path.string() + ": " + place.reason);
    }
}

TEST_F(FileFaults, ReadingTakesEveryByteOfAnyFile) {
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    for (const std::string& bytes : {std::string(), every, std::string(200000, '\r')}) {
        put(folder / "file", bytes);
        std::string error;
        const auto read = readWholeFile(folder / "file", error);
        ASSERT_TRUE(read.has_value()) << error;
        EXPECT_EQ(*read, bytes);
    }
}

// --- writing --------------------------------------------------------------------------------

// Every file the program writes goes through one of these; each is tried against each fault.
struct Writer {
    const char* name;
    std::function<bool(const fs::path&, std::string&)> save;
};

std::vector<Writer> writers() {
    static const TouchRecord touch = [] {
        RecordingErrorSink sink;
        FixedClock clock;
        NullEventPump pump;
        Settings settings;
        RingSession session(tables(), sink, clock, pump);
        session.go("minor plain bob\r\n", settings);
        return session.touch();
    }();
    return {
        {"a composition",
         [](const fs::path& p, std::string& e) { return writeFileAtomically(p, "minor\r\n", e); }},
        {"an output file",
         [](const fs::path& p, std::string& e) { return saveOutputText(p, "Output\r\n", e); }},
        {"a rows file",
         [](const fs::path& p, std::string& e) { return saveRowsText(p, touch, e); }},
        {"a Save All file",
         [](const fs::path& p, std::string& e) {
             RecordingErrorSink sink;
             ErrorReporter errors(sink);
             NullEventPump pump;
             FixedClock clock;
             Generator generator(tables(), errors, pump, clock);
             return generator.saveAll(p, "01/02/2024", e);
         }},
    };
}

TEST_F(FileFaults, AFailedSaveIsReportedWithThePathAndTheReason) {
    for (const Writer& writer : writers()) {
        for (const BadPlace& place : badPlaces()) {
            SCOPED_TRACE(std::string(writer.name) + ", " + place.what);
            std::string error;
            bool saved = true;
            EXPECT_NO_THROW(saved = writer.save(place.path, error));
            EXPECT_FALSE(saved);
            EXPECT_EQ(error, place.path.string() + ": " + place.reason);
        }
    }
}

TEST_F(FileFaults, AWriteCutShortLeavesTheOldFileWhole) {
    // The file-size limit makes the system refuse the write part way, as a full disk would.
    const std::string old = "the composition as it was\r\n";
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        const fs::path path = folder / "touch.txt";
        put(path, old);
        std::string error;
        rlimit small = saved;
        small.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const bool ok = writer.save(path, error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, path.string() + ": File too large");
        EXPECT_EQ(get(path), old);
        EXPECT_TRUE(leftBeside(path).empty());
    }
    ::sigaction(SIGXFSZ, &previous, nullptr);
}

TEST_F(FileFaults, AFileTheUserMayNotWriteIsNotReplaced) {
    if (superuser()) GTEST_SKIP() << "permissions do not stop the superuser";
    const fs::path path = folder / "read-only.txt";
    put(path, "keep me");
    fs::permissions(path, fs::perms::owner_read);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "replaced", error));
    EXPECT_EQ(error, path.string() + ": Permission denied");
    EXPECT_EQ(get(path), "keep me");

    // A folder that may not be written: no file can be made in it.
    fs::create_directories(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(writeFileAtomically(folder / "locked" / "new.txt", "text", error));
    EXPECT_EQ(error, (folder / "locked" / "new.txt").string() + ": Permission denied");
}

TEST_F(FileFaults, ASaveKeepsTheFilesPermissionsAndFollowsALink) {
    const fs::path path = folder / "kept.txt";
    put(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(path, folder / "link.txt");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(folder / "link.txt", "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(get(path), "new");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(leftBeside(path).empty());
}

// --- library files ----------------------------------------------------------------------------

TEST_F(FileFaults, LibraryFilesThatCannotBeReadOrAreNoLibrary) {
    const LibraryLoad missing = loadLibraryFile(folder / "S8", "Surprise", "Major");
    ASSERT_EQ(missing.messages.size(), 1u);
    EXPECT_EQ(missing.messages[0].title, kLibraryNotFoundTitle);
    EXPECT_EQ(missing.messages[0].text,
              "Library File for Surprise Major Not Found\n" + (folder / "S8").string());

    fs::create_directories(folder / "A8");
    const LibraryLoad aFolder = loadLibraryFile(folder / "A8", "Alliance", "Major");
    ASSERT_EQ(aFolder.messages.size(), 1u);
    EXPECT_FALSE(aFolder.opened);
    EXPECT_NE(aFolder.messages[0].text.find((folder / "A8").string()), std::string::npos);

    // Damaged: bytes of no text at all, and a file cut off in its first line.
    std::string garbage;
    for (int b = 0; b < 256; ++b) garbage += static_cast<char>(255 - b);
    for (const std::string& bytes : {garbage, std::string("**"), std::string()}) {
        put(folder / "D8", bytes);
        LibraryLoad damaged;
        EXPECT_NO_THROW(damaged = loadLibraryFile(folder / "D8", "Delight", "Major"));
        EXPECT_FALSE(damaged.isLibrary);
        EXPECT_TRUE(damaged.entries.empty());
        ASSERT_EQ(damaged.messages.size(), 1u);
        EXPECT_NE(damaged.messages[0].text.find("is Not a Valid Library File"), std::string::npos)
            << damaged.messages[0].text;
    }
}

// --- help files --------------------------------------------------------------------------------

class HelpFileFaults : public FileFaults {
protected:
    ProgramData start() {
        StartupOptions options;
        options.programFolder = folder;
        options.tableFolder = folder / "tables";
        options.requireHelp = true;
        NullStartupProgress progress;
        NullEventPump pump;
        return startUp(options, progress, pump);
    }
    void writeHelp(int file, std::string_view bytes) {
        fs::create_directories(folder / "help");
        put(folder / "help" / ("help" + std::to_string(file) + ".txt"), bytes);
    }
};

TEST_F(HelpFileFaults, AMissingOrUnreadableHelpFileIsNamedWithItsReason) {
    for (int j = 0; j < 4; ++j) writeHelp(j, "$P" + std::to_string(j) + "$page$E$\r\n");
    fs::remove(folder / "help" / "help2.txt");
    ProgramData data = start();
    EXPECT_EQ(data.fatalError, missingHelpMessage(folder / "help" / "help2.txt"));

    // A folder where the file should be is not taken for an empty help file.
    fs::create_directories(folder / "help" / "help2.txt");
    data = start();
    EXPECT_EQ(data.fatalError, "Help File\n" + (folder / "help" / "help2.txt").string() +
                                   "\nCannot be Read: Is a directory\nPlease re-install Tollmarch");
}

TEST_F(HelpFileFaults, ADamagedHelpFileIsReadAndItsPagesStillFound) {
    std::string garbage = "$P50$$F$$X$$G$$L$??$C$"; // page 50 is in help file 1
    for (int b = 0; b < 256; ++b) garbage += static_cast<char>(b);
    for (int j = 0; j < 4; ++j) writeHelp(j, j == 1 ? garbage : "$P0$Contents$E$");
    const ProgramData data = start();
    ASSERT_TRUE(data.ok()) << data.fatalError;
    auto texts = std::make_shared<HelpTexts>(data.helpTexts);
    HelpViewer viewer(texts);
    viewer.showPage(50);
    EXPECT_TRUE(viewer.pageFound());
    viewer.showPage(77); // named by no marker: the notice for a missing page
    EXPECT_FALSE(viewer.pageFound());
}

// Sizes and places with more digits than their codes have are held to what the digits can
// say, so that nothing in the layout overflows.
TEST_F(HelpFileFaults, OverlongNumbersInCodesAreHeldToTheirDigits) {
    class Measurer final : public TextMeasurer {
    public:
        int textWidth(std::string_view text, const HelpFontState& font) const override {
            return static_cast<int>(text.size()) * font.size * 10;
        }
        int textHeight(const HelpFontState& font) const override { return font.size * 20; }
        std::optional<Size> pictureSize(std::string_view) const override { return std::nullopt; }
    } measurer;
    const HelpLayout layout = layoutHelpPage(
        "$F222222222$big$X999999999$far$M888888888$$H777777777$end", 30000, measurer);
    ASSERT_EQ(layout.runs.size(), 3u);
    EXPECT_EQ(layout.runs[0].font.size, 99);
    EXPECT_EQ(layout.runs[1].x, 9999);
    EXPECT_EQ(layout.runs[2].x, 9999);
    ASSERT_EQ(layout.rules.size(), 1u);
    EXPECT_EQ(layout.rules[0].left, 0);
    EXPECT_EQ(layout.rules[0].right, 30000);
}

// --- generator settings files ----------------------------------------------------------------

TEST_F(FileFaults, ADamagedSettingsFileIsRefusedWithItsLineAndLeavesTheSettings) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"stage = major\nmin-length = 1e9\n", "line 2: "},
        {"stage = major\n\xff\xfe = \x01\n", "line 2: "},
        {std::string("stage = 6\0\nmethod = plain\n", 26), "line 1: "},
        {"method = cambridge\nstage = 99\n", "line 2: "},
    };
    for (const auto& [text, start] : cases) {
        SCOPED_TRACE(text);
        GeneratorSettings settings;
        const std::string error = readGeneratorSettings(decodeTextFile(text), settings);
        EXPECT_TRUE(error.starts_with(start)) << error;
        EXPECT_EQ(settings, GeneratorSettings{});
    }
}

// --- table files --------------------------------------------------------------------------------

TEST_F(FileFaults, TableFilesThatCannotBeWrittenStopStartUpWithThePathAndReason) {
    NullStartupProgress progress;
    NullEventPump pump;
    // The tables' folder cannot be made: a file stands where one of its folders should be.
    put(folder / "a-file", "text");
    const fs::path tableFolder = folder / "a-file" / "tables";
    TableSetup setup;
    EXPECT_NO_THROW(setup = setUpTables(tableFolder, progress, pump));
    EXPECT_FALSE(setup.ok());
    EXPECT_EQ(setup.error, (tableFolder / "rbin8.tab").string() + ": Not a directory");
}

TEST_F(FileFaults, ATableFileReplacedByAFolderIsReported) {
    NullStartupProgress progress;
    NullEventPump pump;
    fs::create_directories(folder / "tables" / "bin6.tab");
    const TableSetup setup = setUpTables(folder / "tables", progress, pump);
    EXPECT_FALSE(setup.ok());
    EXPECT_EQ(setup.error, (folder / "tables" / "bin6.tab").string() + ": Is a directory");
}

} // namespace
} // namespace tollmarch
