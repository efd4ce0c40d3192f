// The methods library: files of methods, one stage and type to a file, that the Methods
// Library tab of the Options window lists, searches and turns into method definition lines
// of a composition. This is the part without windows: the choice lists, the file names and
// the folder, reading a file with its messages, Find over the names, and the text that Use
// Method writes.
//
// A library file is plain text. Its first line begins with "***"; every further line is one
// method, three fields apart at blanks:
//
//     Cambridge b x38x14x1258x36x14x58x16x78
//
// the name (one word), the lead-head code and the place notation. Use Method writes it as
//
//     Cambridge(C)=x38x14x1258x36x14x58x16x78 plh=12 blh=14 slh=1234 type=b
//
// with the lead-end calls that the code stands for. A line whose first word is "Zzz" or "***"
// marks a place in the file and names no method.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

/// One entry of the tab's stage list: its text and the number of bells its files hold; the
/// first entry stands for any file the user chooses and has no stage.
struct LibraryStageChoice {
    std::string_view text;
    int bells;
};

/// The stage list, in order: entry k (1 to 12) is k + 4 bells.
inline constexpr std::array<LibraryStageChoice, 13> kLibraryStages = {{
    {"User File", 0},
    {"Doubles", 5},
    {"Minor", 6},
    {"Triples", 7},
    {"Major", 8},
    {"Caters", 9},
    {"Royal", 10},
    {"Cinques", 11},
    {"Maximus", 12},
    {"Thirteen", 13},
    {"Fourteen", 14},
    {"Fifteen", 15},
    {"Sixteen", 16},
}};
inline constexpr int kUserFileStage = 0;
/// Major is chosen when the window opens.
inline constexpr int kLibraryStageAtStart = 4;

/// One entry of the tab's type list: its text and the letter that begins its files' names.
struct LibraryTypeChoice {
    std::string_view text;
    std::string_view letter;
};

inline constexpr std::array<LibraryTypeChoice, 7> kLibraryTypes = {{
    {"Plain (Bob)", "P"},
    {"Surprise", "S"},
    {"Delight", "D"},
    {"Alliance", "A"},
    {"Treble Bob", "T"},
    {"Principles", "O"},
    {"Treble Place", "Tp"},
}};
/// Surprise is chosen when the window opens.
inline constexpr int kLibraryTypeAtStart = 1;

/// The most methods the tab lists from one file.
inline constexpr int kLibraryCapacity = 6001;

/// The file of a stage (1 to 12) and a type (0 to 6) in the library folder: the type letter
/// and the number of bells, no extension ("S8", "Tp10"). Empty for the user-file entry and
/// out of range.
std::string libraryFileName(int stageIndex, int typeIndex);

/// The library folder: the `library` folder inside the first of `dataFolders` (beside the
/// program, then the installed data folder) that has one. When none has, the one beside the
/// program, so that a message names the place the files belong.
std::filesystem::path findLibraryFolder(const std::vector<std::filesystem::path>& dataFolders);

/// One listed method: its name (the list's text) and the whole line it came from.
struct LibraryEntry {
    std::string name;
    std::string line;
};

/// Something a load tells the user, shown with the error icon. An empty title means the
/// program's own.
struct LibraryMessage {
    std::string title;
    std::string text;
    friend bool operator==(const LibraryMessage&, const LibraryMessage&) = default;
};

inline constexpr std::string_view kLibraryNotFoundTitle = "Error Loading Library File";

/// What loading a file gave: the entries listed, in file order, and the messages to show.
struct LibraryLoad {
    std::vector<LibraryEntry> entries;
    /// True when the file could be read at all: its entries (none when it is no library)
    /// then take the place of the list's.
    bool opened = false;
    /// True when the file was read as a library, even if some of its lines were reported.
    bool isLibrary = false;
    std::vector<LibraryMessage> messages;
};

/// Reads a library file's text (any line ends; UTF-8 or Windows-1252). `path` only names the
/// file in the messages:
/// - a first line that does not begin with "***": "<path>  is Not a Valid Library File",
///   nothing listed;
/// - a line without a blank names no method: it is reported with its line number, and the
///   rest of the file is read;
/// - past kLibraryCapacity methods the rest are not listed, and the message says how many.
LibraryLoad readLibraryText(std::string_view bytes, const std::string& path);

/// Reads the file at `path`. A missing file is reported under kLibraryNotFoundTitle as
/// "Library File for <typeText> <stageText> Not Found" and the path on the next line; a file
/// that cannot be read with the reason.
LibraryLoad loadLibraryFile(const std::filesystem::path& path, std::string_view typeText,
                            std::string_view stageText);

/// Find: the entry that typing `text` into the find box selects, the first from the top whose
/// name begins with it without regard to case (the first entry for an empty text); nothing
/// when none does, and the selection stays where it was.
std::optional<int> findLibraryEntry(const std::vector<LibraryEntry>& entries,
                                    std::string_view text);

/// A listed line taken apart: the name before the first blank, the code between the first
/// and the last, the notation after the last.
struct LibraryLine {
    std::string name;
    std::string code;
    std::string notation;
};
std::optional<LibraryLine> splitLibraryLine(std::string_view line);

/// The lead-end calls that a lead-head code stands for (" plh=12 blh=14 slh=1234"); empty for
/// a code the table does not know. The code is matched exactly, case included. On a known
/// stage (0 when it is not known) a call that is no change there is left out: the single
/// 1234 is no change on five bells, where the definition's own single 123 then stays.
std::string leadEndSettings(std::string_view code, int stage);

/// The method definition line of a library line on `stage` (0 when not known), without its
/// line end: name(initial)=notation, the lead-end settings of its code, and " type=" with the
/// code.
std::string methodDefinitionLine(const LibraryLine& line, int stage);

/// What Use Method appends to `destination` (the editor's or the generator's text) for a
/// library line and the stage of the tab (0 for a user file): a line break when the text
/// does not end with one, the stage's name on a line of its own when the text does not
/// contain it anywhere (compared without regard to case), then the definition line. Lines
/// end with CR LF. Empty when the line names no method.
std::string useMethodText(std::string_view destination, int stage, std::string_view libraryLine);

} // namespace tollmarch
