/*
 * Turns plain-text method files into listed entries, and a chosen entry into a definition line for
 * a composition. Loading runs from the path check through reading and decoding to line-by-line
 * sorting, and problems come back as messages in the result instead of as exceptions. Each entry
 * keeps its whole line, which is taken apart only when it is used; its code then selects lead-end
 * calls from a fixed table, and calls that are no change on the stage are dropped. The functions
 * share constant tables but no changing state, so they can be called in any order.
 */
#include "core/MethodLibrary.h"

#include "core/Files.h"
#include "core/PlaceNotation.h"
#include "core/Stage.h"
#include "core/Text.h"

#include <system_error>

namespace tollmarch {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The lead-end calls of the lead-head codes. Codes a to f (and p, q on odd stages) have the
// treble's Plain Bob lead end 12, g to m (and r) the lead end 1n; the short z codes name the
// lead end of a method without a standard code.
struct CodeSettings {
    std::string_view code;
    std::string_view settings;
};

// The blank before each key matters twice: the text is appended straight after the notation, and
// leadEndSettings splits the calls at these blanks.
constexpr std::string_view kTwelveEnd = " plh=12 blh=14 slh=1234";
constexpr std::string_view kOneEnd = " plh=1 blh=14 slh=1234";

constexpr std::array<CodeSettings, 31> kCodeSettings = {{
    {"a", kTwelveEnd},
    {"b", kTwelveEnd},
    {"c", kTwelveEnd},
    {"c1", kTwelveEnd},
    {"c2", kTwelveEnd},
    {"d", kTwelveEnd},
    {"d1", kTwelveEnd},
    {"d2", kTwelveEnd},
    {"e", kTwelveEnd},
    {"f", kTwelveEnd},
    {"p", kTwelveEnd},
    {"q", kTwelveEnd},
    {"2z", kTwelveEnd},
    {"g", kOneEnd},
    {"h", kOneEnd},
    {"j", kOneEnd},
    {"j1", kOneEnd},
    {"j2", kOneEnd},
    {"k", kOneEnd},
    {"k1", kOneEnd},
    {"k2", kOneEnd},
    {"l", kOneEnd},
    {"m", kOneEnd},
    {"r", kOneEnd},
    {"6z", kOneEnd},
    {"8z", kOneEnd},
    {"0z", kOneEnd},
    {"4z", " plh=14 blh=12 slh=1234"},
    {"25z", " plh=125 blh=145"},
    {"27z", " plh=127 blh=147"},
    {"29z", " plh=129 blh=149"},
}};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, so it lasts only as long as they do.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Lines at CR LF, LF or CR; a line end at the very end starts no further line.
std::vector<std::string_view> splitLines(std::string_view text) {
    // These views point into `text`, which must outlive them. Empty lines are kept, so an index
    // plus one is the line number in the file: "A\r\n\r\nB" gives "A", "" and "B".
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // A CR LF pair counts as one line end. With a lone CR as the last character, compare sees
        // one character, finds no match and steps by 1.
        start = end + (text.compare(end, 2, kLineEnd) == 0 ? 2 : 1);
    }
    return lines;
}

// Only the 26 ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8
// characters pass through unaltered.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (asciiLower(text[i]) != asciiLower(prefix[i])) return false;
    return true;
}

// "7", "7 and 9", "7, 9 and 12"; past ten numbers the rest are counted.
std::string numberList(const std::vector<int>& numbers) {
    constexpr std::size_t kShown = 10;
    const std::size_t shown = std::min(numbers.size(), kShown);
    std::string out;
    for (std::size_t i = 0; i < shown; ++i) {
        // "and" goes before the last number only when the list is complete. With 12 numbers the
        // ten shown are joined by commas, and " and 2 more" follows.
        if (i > 0) out += (i + 1 == shown && numbers.size() <= kShown) ? " and " : ", ";
        out += std::to_string(numbers[i]);
    }
    if (numbers.size() > kShown) out += " and " + std::to_string(numbers.size() - kShown) + " more";
    return out;
}

// The first character of a UTF-8 text, with its continuation bytes.
std::string_view firstCharacter(std::string_view text) {
    if (text.empty()) return text;
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return text.substr(0, n);
}

// True when `notation` is one change on `stage`, as a call definition needs it to be. On 5
// to 8 bells the change must be in the stage's table; above, any places make a change. An
// unknown stage (0) takes the notation on trust.
bool isChangeOnStage(std::string_view notation, int stage) {
    if (!usesTables(stage)) return true;
    ChangeArray changes{};
    int slot = 0;
    // The count must be exactly 1: notation that compiles to several changes is refused as well as
    // notation that fails to compile.
    return compileNotation(notation, changes, slot, stage) && slot == 1;
}

} // namespace

std::string libraryFileName(int stageIndex, int typeIndex) {
    if (stageIndex <= kUserFileStage || stageIndex >= static_cast<int>(kLibraryStages.size()) ||
        typeIndex < 0 || typeIndex >= static_cast<int>(kLibraryTypes.size()))
        return {};
    return std::string(kLibraryTypes[static_cast<std::size_t>(typeIndex)].letter) +
           std::to_string(kLibraryStages[static_cast<std::size_t>(stageIndex)].bells);
}

fs::path findLibraryFolder(const std::vector<fs::path>& dataFolders) {
    // With an error code, a folder that cannot be examined counts as absent and the search goes
    // on, where the other overload would throw.
    std::error_code ec;
    for (const fs::path& folder : dataFolders)
        if (fs::is_directory(folder / "library", ec)) return folder / "library";
    return dataFolders.empty() ? fs::path("library") : dataFolders.front() / "library";
}

LibraryLoad readLibraryText(std::string_view bytes, const std::string& path) {
    LibraryLoad load;
    load.opened = true;
    const std::string text = decodeTextFile(bytes);
    const std::vector<std::string_view> lines = splitLines(text);
    // The marker is tested on the untrimmed line, so a blank in front of it makes the file no
    // library. `opened` is already true by then, so the caller replaces its list with an empty
    // one.
    if (lines.empty() || lines.front().substr(0, 3) != "***") {
        load.messages.push_back({"", path + "  is Not a Valid Library File"});
        return load;
    }
    load.isLibrary = true;
    std::vector<int> withoutBlank;
    int notListed = 0;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string_view line = trimmed(lines[k]);
        const std::size_t blank = line.find(' ');
        const std::string_view firstWord = line.substr(0, blank);
        // This comes before the test for a blank, so that a marker standing alone on its line is
        // skipped and not reported as a faulty method.
        if (firstWord == "Zzz" || firstWord == "***") continue;
        if (blank == std::string_view::npos) {
            withoutBlank.push_back(static_cast<int>(k) + 1);
            continue;
        }
        // Tested last, so that `notListed` counts only lines that would have become entries, not
        // markers or lines without a blank.
        if (static_cast<int>(load.entries.size()) == kLibraryCapacity) {
            ++notListed;
            continue;
        }
        // Both strings are copies, because the views point into the local `text`, which ends with
        // this function.
        load.entries.push_back({std::string(firstWord), std::string(line)});
    }
    if (!withoutBlank.empty()) {
        const bool one = withoutBlank.size() == 1;
        load.messages.push_back({"", std::string(one ? "Line " : "Lines ") +
                                         numberList(withoutBlank) + " of\n" + path + "\n" +
                                         (one ? "has" : "have") +
                                         " no blank between a method's name and its notation, so " +
                                         (one ? "it names" : "they name") + " no method and " +
                                         (one ? "was" : "were") + " left out."});
    }
    if (notListed > 0) {
        // back() has an entry to return here, since `notListed` rises only once the list is full.
        load.messages.push_back({"", "The list holds " + std::to_string(kLibraryCapacity) +
                                         " methods, the last of them " + load.entries.back().name +
                                         ". The other " + std::to_string(notListed) + " of\n" +
                                         path + "\nare not listed."});
    }
    return load;
}

LibraryLoad loadLibraryFile(const fs::path& path, std::string_view typeText,
                            std::string_view stageText) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        LibraryLoad load;
        // Without a stage text the whole phrase is dropped, giving "Library File Not Found"; with
        // "Surprise" and "Major" it reads "Library File for Surprise Major Not Found".
        const std::string what =
            stageText.empty() ? std::string()
                              : "for " + std::string(typeText) + " " + std::string(stageText) + " ";
        load.messages.push_back({std::string(kLibraryNotFoundTitle),
                                 "Library File " + what + "Not Found\n" + path.string()});
        return load;
    }
    std::string error;
    std::optional<std::string> bytes;
    // A folder passes the existence test above, so it is caught here with its own reason. `bytes`
    // stays unset and the common failure message below reports it.
    if (fs::is_directory(path, ec))
        error = path.string() + ": a folder, not a file";
    else
        bytes = readWholeFile(path, error);
    if (!bytes) {
        LibraryLoad load;
        load.messages.push_back({"", "The library file could not be read.\n" + error});
        return load;
    }
    return readLibraryText(*bytes, path.string());
}

std::optional<int> findLibraryEntry(const std::vector<LibraryEntry>& entries,
                                    std::string_view text) {
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (startsWithIgnoringCase(entries[k].name, text)) return static_cast<int>(k);
    return std::nullopt;
}

std::optional<LibraryLine> splitLibraryLine(std::string_view text) {
    const std::string_view line = trimmed(text);
    const std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t last = line.rfind(' ');
    LibraryLine parts;
    parts.name = std::string(line.substr(0, first));
    // In "Cambridge b x38" the blanks are at 9 and 11, so the notation starts at 12 and the middle
    // " b" trims to "b". With a single blank `first` equals `last`, the middle is empty and so is
    // the code.
    parts.notation = std::string(line.substr(last + 1));
    // The code is the words between; runs of blanks count as one.
    const std::string_view middle = trimmed(line.substr(first, last - first));
    for (char c : middle)
        if (c != ' ' || parts.code.empty() || parts.code.back() != ' ') parts.code += c;
    return parts;
}

std::string leadEndSettings(std::string_view code, int stage) {
    std::string_view settings;
    for (const CodeSettings& entry : kCodeSettings)
        if (entry.code == code) settings = entry.settings;
    std::string out;
    // " plh=12 blh=14 slh=1234": each call is a blank and key=value.
    while (!settings.empty()) {
        // The search starts at 1 to pass the call's own leading blank. The first round takes "
        // plh=12"; for the last call find returns npos and substr takes all that remains, so the
        // loop ends.
        const std::string_view call = settings.substr(0, settings.find(' ', 1));
        settings.remove_prefix(call.size());
        if (isChangeOnStage(call.substr(call.find('=') + 1), stage)) out += call;
    }
    return out;
}

std::string methodDefinitionLine(const LibraryLine& line, int stage) {
    // The initial is a whole UTF-8 character, since cutting an accented letter after its first
    // byte would leave invalid text in the brackets.
    std::string out = line.name + "(" + std::string(firstCharacter(line.name)) +
                      ")=" + line.notation + leadEndSettings(line.code, stage);
    // A line without a code writes no type setting: "type=" alone is no word of the
    // composition language.
    if (!line.code.empty()) out += " type=" + line.code;
    return out;
}

std::string useMethodText(std::string_view destination, int stage, std::string_view libraryLine) {
    const std::optional<LibraryLine> line = splitLibraryLine(libraryLine);
    if (!line) return {};
    std::string out;
    // Appended to the last line the definition would run into its last word.
    if (!destination.empty() && destination.back() != '\n' && destination.back() != '\r')
        out += kLineEnd;
    const std::string_view name = stageName(stage);
    // The search runs over lower-cased text, so it relies on stageName giving lower case;
    // titleCase restores the capital for writing. For stage 8 and a text "Touch" with no line end,
    // the result is a line break, "Major" on its own line, then the definition.
    if (!name.empty() && toLower(destination).find(name) == std::string::npos)
        out += titleCase(name) + std::string(kLineEnd);
    out += methodDefinitionLine(*line, stage) + std::string(kLineEnd);
    return out;
}

} // namespace tollmarch
