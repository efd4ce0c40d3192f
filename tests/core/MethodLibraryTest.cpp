// The methods library without its window: reading a library file with its messages, Find
// over the names, and the definition line that Use Method appends.
#include "core/MethodLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tollmarch {
namespace {

namespace fs = std::filesystem;

// Keeps the order of the entries and any repeats, so comparing its result with a list of names
// also checks the order and number of entries.
std::vector<std::string> namesOf(const LibraryLoad& load) {
    std::vector<std::string> names;
    for (const LibraryEntry& e : load.entries) names.push_back(e.name);
    return names;
}

/// A folder of the test's own, removed afterwards.
class TempFolder {
public:
    // The name joins the object's address to the running test's name, so two folders alive in the
    // same test, such as `beside` and `installed` below, do not collide. It needs a running test,
    // because `current_test_info()` is null outside one.
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("tollmarch-library-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An address can recur in a later run, so whatever an interrupted run left under the same
        // name is cleared before the folder is made. This overload throws on failure, which stops
        // the test before it can use stale files.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload taking an error code reports failure without throwing. A destructor must
        // not let an exception escape, and a folder that cannot be removed should not end the test
        // run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path write(const std::string& name, const std::string& bytes) const {
        // Binary mode keeps `\r\n` and single bytes exactly as given on every platform. The stream
        // is a temporary, destroyed at the end of this statement, so the file is flushed and
        // closed before the caller gets its path.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return path_ / name;
    }

private:
    fs::path path_;
};

TEST(MethodLibrary, StageAndTypeListsNameTheFiles) {
    EXPECT_EQ(kLibraryStages[kLibraryStageAtStart].text, "Major");
    EXPECT_EQ(kLibraryTypes[kLibraryTypeAtStart].text, "Surprise");
    EXPECT_EQ(kLibraryStages[kUserFileStage].text, "User File");
    // From index 1 on, the bells are the index plus 4, so index 1 is five bells and index 4 is
    // eight. Index 0 is outside this rule and is left out of the loop.
    for (int k = 1; k < static_cast<int>(kLibraryStages.size()); ++k)
        EXPECT_EQ(kLibraryStages[static_cast<std::size_t>(k)].bells, k + 4);
    struct Case {
        // An index into `kLibraryStages`, not a number of bells: 4 stands for eight bells, which
        // is why {4, 1} gives "S8". The later tests of definitions pass the bells themselves.
        int stage;
        int type;
        const char* file;
    };
    // The file name is the type's letters followed by the bells: stage 6 is ten bells, so type 6
    // there gives "Tp10". Stage 0, and an index below zero or past the end of either table (13 for
    // stages, 7 for types), give an empty name.
    const Case cases[] = {
        {4, 1, "S8"}, {1, 0, "P5"}, {6, 6, "Tp10"}, {12, 4, "T16"}, {5, 5, "O9"}, {8, 3, "A12"},
        {2, 2, "D6"}, {0, 1, ""},   {13, 1, ""},    {4, 7, ""},     {-1, 0, ""},  {4, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.type));
        EXPECT_EQ(libraryFileName(c.stage, c.type), c.file);
    }
}

// Lines starting with `***` or `Zzz` are dropped without a message, even in the middle of the
// text, and reading goes on after them. The names are not sorted: Aardvark stays last.
TEST(MethodLibrary, ListsEveryMethodInFileOrderButTheMarkers) {
    const LibraryLoad load = readLibraryText("*** my methods\r\n"
                                             "Cambridge b x38x14x1258x36x14x58x16x78\r\n"
                                             "Zzz end of the b codes\r\n"
                                             "*** more\r\n"
                                             "Bristol m x58x14.58x58.36.14x14.58x14x18\r\n"
                                             "Aardvark a plh=1 x18\r\n",
                                             "lib/S8");
    EXPECT_TRUE(load.isLibrary);
    EXPECT_TRUE(load.messages.empty());
    EXPECT_EQ(namesOf(load), (std::vector<std::string>{"Cambridge", "Bristol", "Aardvark"}));
    ASSERT_EQ(load.entries.size(), 3u);
    // An entry keeps its whole line, code and notation included, because `splitLibraryLine` takes
    // it apart again when the method is used.
    EXPECT_EQ(load.entries[1].line, "Bristol m x58x14.58x58.36.14x14.58x14x18");
}

TEST(MethodLibrary, ReadsAnyLineEndsAndEitherCharacterSet) {
    const std::vector<std::string> expected{"Corbière", "London"};
    // The è is the single byte E8 in the first and third texts and the UTF-8 pair C3 A8 in the
    // second, and all must come out as the same name. The second text also has no line end after
    // its last entry, which must still be listed.
    for (const char* text :
         {"***\r\nCorbi\xe8re b x36\r\nLondon f x38\r\n",
          "***\nCorbi\xc3\xa8re b x36\nLondon f x38", "***\rCorbi\xe8re b x36\rLondon f x38\r"}) {
        const LibraryLoad load = readLibraryText(text, "f");
        EXPECT_TRUE(load.messages.empty());
        EXPECT_EQ(namesOf(load), expected);
    }
}

// The text was read but refused, so `opened` stays true while `isLibrary` is false. Two stars are
// not enough, an empty text fails the same way, and entries that look valid further down are not
// listed.
TEST(MethodLibrary, AFirstLineWithoutStarsIsNoLibrary) {
    for (const char* text :
         {"Cambridge b x38\r\nBristol m x58\r\n", "** nearly\r\nA b c\r\n", ""}) {
        const LibraryLoad load = readLibraryText(text, "/lib/S8");
        EXPECT_FALSE(load.isLibrary);
        EXPECT_TRUE(load.opened);
        EXPECT_TRUE(load.entries.empty());
        EXPECT_EQ(load.messages,
                  (std::vector<LibraryMessage>{{"", "/lib/S8  is Not a Valid Library File"}}));
    }
}

TEST(MethodLibrary, ALineWithoutABlankIsReportedAndTheRestIsRead) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
        const char* message;
    };
    const Case cases[] = {
        // An empty last line: every earlier entry is listed, then the line is reported.
        {"***\r\nCambridge b x38\r\nBristol m x58\r\n\r\n",
         {"Cambridge", "Bristol"},
         "Line 4 of\nS8\nhas no blank between a method's name and its notation, so it names "
         "no method and was left out."},
        {"***\r\nCambridge b x38\r\nBristol\r\nLondon f x38\r\n   \r\nYork b x36\r\nZzz\r\n",
         {"Cambridge", "London", "York"},
         "Lines 3 and 5 of\nS8\nhave no blank between a method's name and its notation, so "
         "they name no method and were left out."},
        {"***\r\nA\r\nB\r\nC b x\r\nD\r\n",
         {"C"},
         "Lines 2, 3 and 5 of\nS8\nhave no blank between a method's name and its notation, so "
         "they name no method and were left out."},
        {"***\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\nM b x\r\n",
         {"M"},
         "Lines 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 and 2 more of\nS8\nhave no blank between a "
         "method's name and its notation, so they name no method and were left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LibraryLoad load = readLibraryText(c.text, "S8");
        EXPECT_TRUE(load.isLibrary);
        EXPECT_EQ(namesOf(load), c.names);
        // However many lines are bad, there is one message for them all, and the text still counts
        // as a library.
        EXPECT_EQ(load.messages, (std::vector<LibraryMessage>{{"", c.message}}));
    }
}

// The blanks are checked through `splitLibraryLine`, so the test does not fix whether reading or
// splitting removes those between the words.
TEST(MethodLibrary, BlanksAroundALineAndBetweenItsWordsDoNotCount) {
    const LibraryLoad load = readLibraryText("***\r\n  Cambridge  b   x38x14 \r\n", "S8");
    ASSERT_EQ(load.entries.size(), 1u);
    EXPECT_EQ(load.entries[0].name, "Cambridge");
    const auto line = splitLibraryLine(load.entries[0].line);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->code, "b");
    EXPECT_EQ(line->notation, "x38x14");
}

TEST(MethodLibrary, ListsAtMostTheCapacityAndSaysWhatWasLeft) {
    std::string text = "***\r\n";
    // Counting from 100000 gives every name the same length, which lets the last two lines be cut
    // off by size further down. The names run from M100000 to M106002; with a capacity of 6001 the
    // last one listed is M106000, and two are left over.
    for (int k = 0; k < kLibraryCapacity + 2; ++k)
        text += "M" + std::to_string(100000 + k) + " b x16\r\n";
    const LibraryLoad load = readLibraryText(text, "/lib/S8");
    ASSERT_EQ(static_cast<int>(load.entries.size()), kLibraryCapacity);
    EXPECT_EQ(load.entries.back().name, "M106000");
    EXPECT_EQ(load.messages, (std::vector<LibraryMessage>{
                                 {"", "The list holds 6001 methods, the last of them M106000. "
                                      "The other 2 of\n/lib/S8\nare not listed."}}));

    // Exactly as many as it holds.
    text.resize(text.size() - 2 * std::string("M106002 b x16\r\n").size());
    // A full list is not an overflow: the message appears only when at least one method was left
    // out.
    EXPECT_TRUE(readLibraryText(text, "f").messages.empty());
}

TEST(MethodLibrary, LoadsFilesAndReportsThoseItCannot) {
    TempFolder folder;
    const fs::path good = folder.write("S8", "*** test\r\nCambridge b x38\r\n");
    const LibraryLoad loaded = loadLibraryFile(good, "Surprise", "Major");
    EXPECT_TRUE(loaded.messages.empty());
    EXPECT_EQ(namesOf(loaded), std::vector<std::string>{"Cambridge"});

    // Nothing was written under this name in the fresh folder, so the load fails as not found.
    // With a stage given the message names type and stage; with an empty stage it names neither.
    const fs::path missing = folder.path() / "S7";
    EXPECT_EQ(loadLibraryFile(missing, "Surprise", "Triples").messages,
              (std::vector<LibraryMessage>{
                  {"Error Loading Library File",
                   "Library File for Surprise Triples Not Found\n" + missing.string()}}));
    // A file chosen in the dialog that went away before it was read.
    EXPECT_EQ(loadLibraryFile(missing, "Surprise", "").messages,
              (std::vector<LibraryMessage>{
                  {"Error Loading Library File", "Library File Not Found\n" + missing.string()}}));

    // A folder does exist at this path, so it must get the message for an unreadable file and not
    // the one for a missing file.
    const LibraryLoad folderLoad = loadLibraryFile(folder.path(), "Surprise", "Major");
    EXPECT_FALSE(folderLoad.opened);
    ASSERT_EQ(folderLoad.messages.size(), 1u);
    EXPECT_EQ(folderLoad.messages[0].text, "The library file could not be read.\n" +
                                               folder.path().string() + ": a folder, not a file");
}

TEST(MethodLibrary, TheLibraryFolderIsBesideTheProgramThenInTheDataFolder) {
    TempFolder beside;
    TempFolder installed;
    fs::create_directories(installed.path() / "library");
    // Only the second place has a `library` folder, so the search passes over the first. Once both
    // have one, the earlier place in the list wins.
    EXPECT_EQ(findLibraryFolder({beside.path(), installed.path()}), installed.path() / "library");
    fs::create_directories(beside.path() / "library");
    EXPECT_EQ(findLibraryFolder({beside.path(), installed.path()}), beside.path() / "library");
    // Neither has one: the messages name the place beside the program.
    fs::remove_all(beside.path() / "library");
    fs::remove_all(installed.path() / "library");
    EXPECT_EQ(findLibraryFolder({beside.path(), installed.path()}), beside.path() / "library");
}

TEST(MethodLibrary, FindSelectsTheFirstNameBeginningWithTheText) {
    const LibraryLoad load = readLibraryText(
        "***\r\nBristol m x\r\nCambridge b x\r\ncamberwell b x\r\nCAMELOT b x\r\nYork b x\r\n",
        "f");
    struct Case {
        const char* text;
        std::optional<int> found;
    };
    // Case is ignored and the list is searched from the top: "CAM" stops at Cambridge (1), while
    // "Cambe" passes it and stops at camberwell (2). An empty text matches the first entry. A text
    // longer than the name does not match, and a blank is compared like any other character, not
    // trimmed away.
    const Case cases[] = {
        {"CAM", 1}, {"cam", 1}, {"Cambe", 2},           {"came", 3},
        {"y", 4},   {"", 0},    {"Cambridgeshire", {}}, {"zz", {}},
        {" ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(findLibraryEntry(load.entries, c.text), c.found);
    }
    // With no entries even the empty text finds nothing, so the result must be tested before it is
    // used as an index.
    EXPECT_EQ(findLibraryEntry({}, ""), std::nullopt);
}

TEST(MethodLibrary, UseMethodWritesTheDefinitionWithTheSettingsOfItsCode) {
    struct Case {
        const char* line;
        // The number of bells, with 0 for a user file.
        int stage;
        const char* definition;
    };
    // The letter in brackets is the first letter of the name, and the calls depend on the code:
    // "b" gives plh=12 where "m" gives plh=1, both with blh=14 and slh=1234. The codes 25z, 27z
    // and 29z have three-figure calls and no slh on any stage. A setting written in the line
    // itself, such as Grandsire's plh=1, moves from before the notation to the end, after the
    // type.
    const Case cases[] = {
        {"Name c x16", 6, "Name(N)=x16 plh=12 blh=14 slh=1234 type=c"},
        {"Cambridge b x38x14x1258x36x14x58x16x78", 8,
         "Cambridge(C)=x38x14x1258x36x14x58x16x78 plh=12 blh=14 slh=1234 type=b"},
        {"Plain q 7.1.7.1.7.1.7", 7, "Plain(P)=7.1.7.1.7.1.7 plh=12 blh=14 slh=1234 type=q"},
        {"Twelve 2z x36", 6, "Twelve(T)=x36 plh=12 blh=14 slh=1234 type=2z"},
        {"Bristol m x58x14.58x58.36.14x14.58x14x18", 8,
         "Bristol(B)=x58x14.58x58.36.14x14.58x14x18 plh=1 blh=14 slh=1234 type=m"},
        {"Kent j2 x", 12, "Kent(K)=x plh=1 blh=14 slh=1234 type=j2"},
        {"Single r 3.1", 7, "Single(S)=3.1 plh=1 blh=14 slh=1234 type=r"},
        {"Ten 0z x30", 10, "Ten(T)=x30 plh=1 blh=14 slh=1234 type=0z"},
        {"Fourteen 4z x16", 6, "Fourteen(F)=x16 plh=14 blh=12 slh=1234 type=4z"},
        {"Five 25z 3.1", 5, "Five(F)=3.1 plh=125 blh=145 type=25z"},
        {"Seven 27z 3.1", 7, "Seven(S)=3.1 plh=127 blh=147 type=27z"},
        {"Nine 29z 3.1", 9, "Nine(N)=3.1 plh=129 blh=149 type=29z"},
        // 1234 is no change on five bells: the single is left to the definition (123).
        {"Plain p 5.1.5.1.5", 5, "Plain(P)=5.1.5.1.5 plh=12 blh=14 type=p"},
        {"Reverse r 5.1.5.1.5", 5, "Reverse(R)=5.1.5.1.5 plh=1 blh=14 type=r"},
        // A user file has no stage to check the calls against.
        {"Plain p 5.1.5.1.5", 0, "Plain(P)=5.1.5.1.5 plh=12 blh=14 slh=1234 type=p"},
        // Codes the table does not know, and codes in the wrong case, give no calls.
        {"Stedman s 3.1", 7, "Stedman(S)=3.1 type=s"},
        {"Upper C x16", 6, "Upper(U)=x16 type=C"},
        {"Royal c3 x30", 10, "Royal(R)=x30 type=c3"},
        {"Odd 123z 3.1", 5, "Odd(O)=3.1 type=123z"},
        // A code that carries its own lead end.
        {"Grandsire a plh=1 +3.1.7.1.7.1.7.1.7.1.7.1.7", 7,
         "Grandsire(G)=+3.1.7.1.7.1.7.1.7.1.7.1.7 type=a plh=1"},
        // No code at all: no type setting either.
        {"Bare x16", 6, "Bare(B)=x16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " on " + std::to_string(c.stage));
        const auto line = splitLibraryLine(c.line);
        // Stops the test here if the line did not split, since the next line dereferences the
        // result.
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(methodDefinitionLine(*line, c.stage), c.definition);
    }
    EXPECT_FALSE(splitLibraryLine("NoBlank").has_value());
    // A line that cannot be split appends nothing at all, not even the stage line that an empty
    // text would otherwise get.
    EXPECT_EQ(useMethodText("", 8, "NoBlank"), "");
}

TEST(MethodLibrary, UseMethodWritesTheStageLineOnlyWhenTheTextLacksTheStage) {
    const char* const cambridge = "Cambridge b x38x14x1258x36x14x58x16x78";
    const std::string definition =
        "Cambridge(C)=x38x14x1258x36x14x58x16x78 plh=12 blh=14 slh=1234 type=b\r\n";
    struct Case {
        const char* destination;
        int stage;
        std::string appended;
    };
    // The result is only what is to be appended, never the whole text. The stage name is looked
    // for without regard to case, so "MAJOR" and "majority" both stop the stage line. A leading
    // line end is added only when the text is not empty and its last line is open; a bare `\n`
    // counts as closed.
    const Case cases[] = {
        {"", 8, "Major\r\n" + definition},
        {"Major\r\n", 8, definition},
        {"MAJOR\r\nPlain\r\n", 8, definition},
        // Plain text: a longer word that contains the name counts.
        {"; the majority\r\n", 8, definition},
        // Another stage in the text does not stop the stage line.
        {"Royal\r\n", 8, "Major\r\n" + definition},
        {"", 16, "Sixteen\r\n" + definition},
        {"", 12, "Maximus\r\n" + definition},
        // A user file has no stage.
        {"", 0, definition},
        // Text that does not end its last line: the definition starts a line of its own.
        {"Major", 8, "\r\n" + definition},
        {"Royal\r\nplain", 8, "\r\nMajor\r\n" + definition},
        {"Major\n", 8, definition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.destination) + " on " + std::to_string(c.stage));
        EXPECT_EQ(useMethodText(c.destination, c.stage, cambridge), c.appended);
    }
    // Using a method twice with the stage already there appends two definitions.
    std::string text = "Major\r\n";
    // The caller does the appending, so the second call sees the first definition. That definition
    // ends with its own line end, so the next follows with no empty line between, and a definition
    // already present is not looked for.
    text += useMethodText(text, 8, cambridge);
    text += useMethodText(text, 8, cambridge);
    EXPECT_EQ(text, "Major\r\n" + definition + definition);
}

} // namespace
} // namespace tollmarch
