// The method library files in library/ are data made by tools/make-library.py from the
// Central Council's Methods Library. These tests read them as the Methods Library tab does
// (first line "***", then name, code and notation split at the first and last blank), ring
// their methods as a composition's method definition would define them through the core's
// own compiler and lead ringer, and ring a sample of them through the whole composition
// language as Use Method writes them.
#include "TestTables.h"
#include "core/Method.h"
#include "core/MethodLibrary.h"
#include "core/PermutationTables.h"
#include "core/PlaceNotation.h"
#include "core/Stage.h"
#include "language/Parser.h"
#include "ringing/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tollmarch {
namespace {

// The build defines the source folder for core_tests; without it the folder is found from
// this file's own path (tests/core/ inside the source folder).
#ifdef TOLLMARCH_SOURCE_DIR
const std::filesystem::path kSourceFolder = TOLLMARCH_SOURCE_DIR;
#else
const std::filesystem::path kSourceFolder =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
#endif

const std::filesystem::path& libraryFolder() {
    static const std::filesystem::path folder = kSourceFolder / "library";
    return folder;
}

struct LibraryFile {
    std::vector<std::string> lines; ///< without their line ends
    bool everyLineEndsWithCrLf = true;
};

LibraryFile readLibraryFile(const std::string& name) {
    std::ifstream in(libraryFolder() / name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LibraryFile file;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            file.everyLineEndsWithCrLf = false;
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        else if (end < text.size())
            file.everyLineEndsWithCrLf = false;
        file.lines.push_back(line);
        start = end + 1;
    }
    return file;
}

/// A listed line split as the tab splits it.
struct Entry {
    std::string name;     ///< before the first blank
    std::string code;     ///< between the first and the last blank
    std::string notation; ///< after the last blank
};

std::optional<Entry> splitEntry(const std::string& line) {
    const std::size_t first = line.find(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = line.rfind(' ');
    Entry e;
    e.name = line.substr(0, first);
    e.code = first < last ? line.substr(first + 1, last - first - 1) : std::string();
    e.notation = line.substr(last + 1);
    return e;
}

std::optional<Entry> findEntry(const std::string& file, const std::string& name) {
    const LibraryFile f = readLibraryFile(file);
    for (std::size_t k = 1; k < f.lines.size(); ++k) {
        auto e = splitEntry(f.lines[k]);
        if (e && e->name == name) return e;
    }
    return std::nullopt;
}

/// The stage of a library file: the number after its type letter ("Tp10" is 10).
int stageOfFile(const std::string& file) {
    return std::stoi(file.substr(file.find_first_of("0123456789")));
}

/// A method defined from library notation the way a method definition defines it: without
/// a marker (or with "&") the notation is a half lead, mirrored about its last change, and
/// the lead is twice as long; with "+" it is the whole lead but its lead end, and the lead
/// is one change longer. The last change of the lead is the plain lead-end group.
/// nullopt when the notation does not compile.
std::optional<MethodRecord> defineMethod(std::string notation, const std::string& plainLeadEnd,
                                         int stage) {
    MethodRecord m;
    m.stage = stage;
    m.callChangeCount = 1;
    const bool wholeLead = !notation.empty() && notation.front() == '+';
    if (!notation.empty() && (notation.front() == '+' || notation.front() == '&'))
        notation.erase(0, 1);
    int slot = 0;
    if (!compileNotation(notation, m.changes, slot, stage) || slot == 0) return std::nullopt;
    if (wholeLead) {
        m.leadLength = slot + 1;
    } else {
        for (int i = 0; i < slot - 1; ++i) m.changes.at(2 * slot - 2 - i) = m.changes.at(i);
        m.leadLength = 2 * slot;
    }
    int leadEndSlot = slot::kLeadEnd + slot::kPlain;
    if (!compileNotation(plainLeadEnd, m.changes, leadEndSlot, stage)) return std::nullopt;
    return m;
}

bool isLibraryFileName(const std::string& name) {
    static const std::regex pattern("(P|S|D|A|T|O|Tp)([5-9]|1[0-6])");
    return std::regex_match(name, pattern);
}

/// The files of the library folder, in name order. Hidden files (the folder's .keep) are
/// not library files.
std::vector<std::string> folderFileNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(libraryFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.front() != '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// The files of the folder that the tab can name.
std::vector<std::string> libraryFileNames() {
    std::vector<std::string> names = folderFileNames();
    std::erase_if(names, [](const std::string& name) { return !isLibraryFileName(name); });
    return names;
}

TEST(LibraryFiles, TheFilesTheTabAsksForArePresent) {
    // The tab builds a path from a type letter and a stage number; these are the files whose
    // methods a ringer is most likely to want.
    for (const char* name : {"S8", "P8", "D8", "A8", "T8", "Tp8", "O7", "P5", "P6", "S6", "P7",
                             "S10", "P10", "S12", "P12", "S16"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(libraryFolder() / name));
    }
    for (const std::string& name : folderFileNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isLibraryFileName(name)) << "a file the tab can never name";
    }
}

TEST(LibraryFiles, EveryFileIsInTheLibraryFormat) {
    const std::vector<std::string> names = libraryFileNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& file : names) {
        SCOPED_TRACE(file);
        const LibraryFile f = readLibraryFile(file);
        ASSERT_GE(f.lines.size(), 2u);
        EXPECT_EQ(f.lines[0].rfind("***", 0), 0u) << "the first line marks a library file";
        EXPECT_TRUE(f.everyLineEndsWithCrLf);
        std::set<std::string> lowerNames;
        for (std::size_t k = 1; k < f.lines.size(); ++k) {
            SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + f.lines[k]);
            const auto e = splitEntry(f.lines[k]);
            ASSERT_TRUE(e.has_value()) << "every listed line needs a blank";
            EXPECT_FALSE(e->name.empty());
            EXPECT_FALSE(e->code.empty());
            // The code is one word, or a code and the plain lead end that its settings would
            // not give ("a plh=1").
            static const std::regex codeField(R"([0-9a-zA-Z]+( plh=[0-9ETABCDx]+)?)");
            EXPECT_TRUE(std::regex_match(e->code, codeField)) << "code field: " << e->code;
            EXPECT_NE(e->name, "Zzz") << "a marker line would not be listed";
            EXPECT_NE(e->name, "***");
            // The name goes in front of "(X)=" in a definition word: brackets, "=" or ","
            // would change how that word is read.
            EXPECT_EQ(e->name.find_first_of("()=,"), std::string::npos);
            EXPECT_EQ(e->name.find("--"), std::string::npos);
            EXPECT_TRUE(lowerNames.insert(toLower(e->name)).second)
                << "the composition language would take two methods for one";
            EXPECT_TRUE(std::all_of(f.lines[k].begin(), f.lines[k].end(), [](char c) {
                return c >= ' ' && c < 127;
            })) << "plain ASCII";
        }
    }
}

TEST(LibraryFiles, EveryNotationCompilesIntoALeadThatARecordHolds) {
    for (const std::string& file : libraryFileNames()) {
        SCOPED_TRACE(file);
        const int stage = stageOfFile(file);
        const LibraryFile f = readLibraryFile(file);
        for (std::size_t k = 1; k < f.lines.size(); ++k) {
            const auto e = splitEntry(f.lines[k]);
            ASSERT_TRUE(e.has_value());
            // Any lead-end change will do here: only the body is under test.
            const auto m = defineMethod(e->notation, "1", stage);
            ASSERT_TRUE(m.has_value()) << f.lines[k];
            // The body is elements 0 to 119; element 120 holds the half-lead change.
            EXPECT_LE(m->leadLength, 120) << f.lines[k];
            EXPECT_GE(m->leadLength, 2) << f.lines[k];
        }
    }
}

TEST(LibraryFiles, KnownMethodsAreListedWithTheirCodeAndNotation) {
    struct Case {
        const char* file;
        const char* name;
        const char* code;
        const char* notation;
    };
    const Case cases[] = {
        {"S8", "Cambridge", "b", "x38x14x1258x36x14x58x16x78"},
        {"S8", "Yorkshire", "b", "x38x14x58x16x12x38x14x78"},
        {"S8", "Bristol", "m", "x58x14.58x58.36.14x14.58x14x18"},
        {"S8", "London", "f", "38x38.14x12x38.14x14.58.16x16.58"},
        {"P8", "Plain", "a", "x18x18x18x18"},
        {"P8", "DoubleNorwichCourt", "k", "x14x36x58x18"},
        {"P8", "Little", "e", "x18x14"}, // Little Bob Major
        {"T8", "Kent", "m", "34x34.18x12x18x12x18x12x18"},
        {"P7", "Plain", "p", "7.1.7.1.7.1.7"},
        // Grandsire is not symmetric about its half lead: the whole lead but the lead end.
        // Its code's settings would give the lead end 12, so the line carries its own 1.
        {"P7", "Grandsire", "a plh=1", "+3.1.7.1.7.1.7.1.7.1.7.1.7"},
        // Principles have no lead-head code; "1z" says the lead end is 1, and as no settings
        // go with 1z the line gives it.
        {"O7", "Stedman", "1z plh=1", "3.1.7.3.1.3"},
        // Erin starts with its lead-end change, as the program's own Erin does.
        {"O7", "Erin", "3z plh=7", "3.1.3"},
        {"S10", "Cambridge", "b", "x30x14x1250x36x1470x58x16x70x18x90"},
        {"S12", "Cambridge", "b", "x3Tx14x125Tx36x147Tx58x169Tx70x18x9Tx10xET"},
        {"S6", "Cambridge", "b", "x36x14x12x36x14x56"},
        // A half lead of four characters carries the half-lead mark so that it is still
        // read as a method definition.
        {"O8", "Original", "8z", "&x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.name);
        const auto e = findEntry(c.file, c.name);
        ASSERT_TRUE(e.has_value()) << "not listed";
        EXPECT_EQ(e->code, c.code);
        EXPECT_EQ(e->notation, c.notation);
    }
}

TEST(LibraryFiles, WrittenNotationRingsTheMethodsLeadHead) {
    // The lead-end change is the plain lead end that the tab writes for the code (plh=12 for
    // a to f, plh=1 for g to m, plh=14 for 4z ...), or the one the line carries after its
    // code (Stedman's "1z plh=1").
    struct Case {
        const char* file;
        const char* name;
        const char* plainLeadEnd;
        int leadLength;
        const char* leadHead;
    };
    const Case cases[] = {
        {"S8", "Cambridge", "12", 32, "15738264"},
        {"S8", "Bristol", "1", 32, "14263857"},
        {"S8", "London", "12", 32, "14263857"},
        {"P8", "Plain", "12", 16, "13527486"},
        {"T8", "Kent", "1", 32, "14263857"},
        {"O8", "Shipway", "14", 16, "61824735"}, // asymmetric: written with "+"
        {"O8", "Original", "1", 2, "24163857"},
        {"P7", "Plain", "12", 14, "1352746"},
        {"O7", "Stedman", "1", 12, "6347251"},
        {"P5", "Plain", "12", 10, "13524"},
        {"S6", "Cambridge", "12", 24, "156342"},
        {"P9", "Alburgh", "1", 18, "124638597"}, // asymmetric Caters
        {"S10", "Cambridge", "12", 40, "1573920486"},
        {"S10", "Bristol", "1", 40, "1352749608"},
        {"S10", "GJChurchward", "12", 40, "1573920486"}, // asymmetric Royal
        {"S12", "Cambridge", "12", 48, "157392E4T608"},
        {"S12", "Bristol", "1", 48, "1795E3T20486"},
        {"S16", "Cambridge", "12", 64, "157392E4A6C8D0BT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.name + " " + c.plainLeadEnd);
        const auto e = findEntry(c.file, c.name);
        ASSERT_TRUE(e.has_value()) << "not listed";
        const int stage = stageOfFile(c.file);
        const auto m = defineMethod(e->notation, c.plainLeadEnd, stage);
        ASSERT_TRUE(m.has_value()) << e->notation << " does not compile";
        EXPECT_EQ(m->leadLength, c.leadLength);
        EXPECT_EQ(ringPlainLead(*m, rounds(stage), tables()), c.leadHead);
    }
}

// --- the library rung through the composition language ----------------------------------
//
// The strongest check of the data: a sample of the library's methods, each written into a
// composition exactly as Use Method writes it, with the method's name as the calling, is
// parsed and rung by the program, and its plain course must be the collection's, row by row.
// The collection's notation comes from tests/core/library-sample.txt (written by the
// converter) and is expanded here by a reader of its own, not by the program's compiler.

/// The places that stay in a change, in rising order.
using Places = std::vector<int>;

/// The collection's notation: "-" (or x) is the cross, "." separates changes, a run of bell
/// characters is one change, and one "," makes a symmetric method: each side is expanded as
/// a palindrome (a.b.c gives a.b.c.b.a). The external places a change implies are added.
std::vector<Places> expandCollectionNotation(std::string_view notation, int stage) {
    const auto piece = [stage](std::string_view text) {
        std::vector<Places> changes;
        std::optional<Places> current;
        const auto finish = [&] {
            if (current) changes.push_back(*current);
            current.reset();
        };
        for (char c : text) {
            if (c == '-' || c == 'x' || c == 'X') {
                finish();
                changes.emplace_back();
            } else if (c == '.') {
                finish();
            } else {
                if (!current) current.emplace();
                current->push_back(bellNumber(c, kAlphabetUpTo16));
            }
        }
        finish();
        for (Places& p : changes) {
            if (p.empty()) continue;
            std::sort(p.begin(), p.end());
            if (p.front() % 2 == 0) p.insert(p.begin(), 1);
            if ((stage - p.back()) % 2 == 1) p.push_back(stage);
        }
        return changes;
    };
    const auto palindrome = [](std::vector<Places> changes) {
        for (int k = static_cast<int>(changes.size()) - 2; k >= 0; --k)
            changes.push_back(changes[static_cast<std::size_t>(k)]);
        return changes;
    };
    const std::size_t comma = notation.find(',');
    if (comma == std::string_view::npos) return piece(notation);
    std::vector<Places> lead = palindrome(piece(notation.substr(0, comma)));
    const std::vector<Places> second = palindrome(piece(notation.substr(comma + 1)));
    lead.insert(lead.end(), second.begin(), second.end());
    return lead;
}

/// The next row: the bells in the places that stay keep them, the others change in pairs.
std::string permuted(std::string row, const Places& stays) {
    std::size_t k = 0;
    for (std::size_t place = 1; place <= row.size();) {
        if (k < stays.size() && stays[k] == static_cast<int>(place)) {
            ++k;
            ++place;
        } else {
            std::swap(row[place - 1], row[place]);
            place += 2;
        }
    }
    return row;
}

/// The plain course of the collection's lead, from rounds until rounds comes again, as the
/// engine rings it: at a lead end, or earlier in the few methods whose plain course is false
/// in the collection itself.
struct Course {
    std::vector<std::string> rows; ///< rounds first and last
    int leadLength = 0;
    bool isTrue = true; ///< no row but rounds comes twice
};
Course plainCourse(const std::vector<Places>& lead, int stage) {
    Course course;
    course.leadLength = static_cast<int>(lead.size());
    const std::string start = rounds(stage);
    std::string row = start;
    course.rows.push_back(row);
    while (course.rows.size() <= kMaxRows) {
        for (const Places& change : lead) {
            course.rows.push_back(row = permuted(row, change));
            if (row == start) break;
        }
        if (row == start) break;
    }
    const std::set<std::string> distinct(course.rows.begin(), course.rows.end() - 1);
    course.isTrue = distinct.size() == course.rows.size() - 1;
    return course;
}

struct SampleEntry {
    std::string kind; ///< "sample", or "builtin" for one of the program's built-in methods
    std::string file;
    std::string name;
    std::string notation; ///< the collection's
};

/// The sample the converter wrote. A different list (every method, written with
/// tools/make-library.py --sample-all --sample FILE) can be named in TOLLMARCH_LIBRARY_SAMPLE.
std::vector<SampleEntry> readSample() {
    const char* other = std::getenv("TOLLMARCH_LIBRARY_SAMPLE");
    std::ifstream in(other ? std::filesystem::path(other)
                           : kSourceFolder / "tests" / "core" / "library-sample.txt");
    std::vector<SampleEntry> sample;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words(line);
        SampleEntry e;
        words >> e.kind >> e.file >> e.name >> e.notation;
        sample.push_back(e);
    }
    return sample;
}

/// Writes the library line into an empty composition as Use Method does, the method's name
/// after it, and parses and rings it. Returns what went wrong, or "" when the plain course
/// is the collection's.
std::string ringLikeTheCollection(const SampleEntry& e, const std::string& libraryLine) {
    const int stage = stageOfFile(e.file);
    const std::string text = useMethodText("", stage, libraryLine) + e.name + "\r\n";
    auto model = std::make_unique<CompositionModel>();
    const Settings settings;
    RecordingErrorSink sink;
    ErrorReporter errors(sink);
    NullEventPump pump;
    Parser parser(*model, tables(), settings, errors);
    parser.parseComposition(text);
    TouchRecord touch;
    if (sink.shown.empty()) {
        Engine engine(*model, tables(), errors, pump);
        engine.ringTouch(touch);
    }
    if (!sink.shown.empty()) return "message: " + sink.shown.front().message + "\n" + text;

    const Course course = plainCourse(expandCollectionNotation(e.notation, stage), stage);
    const int rows = static_cast<int>(course.rows.size()) - 1;
    const int leadLength = course.leadLength;
    std::ostringstream fault;
    if (touch.touchTrue != course.isTrue)
        fault << "the plain course is " << (touch.touchTrue ? "true" : "false") << " ("
              << touch.falseRowCount << " false rows), the collection's is "
              << (course.isTrue ? "true" : "false") << "; ";
    if (!touch.cameRound) fault << "it does not come round; ";
    if (touch.rowCount != rows) {
        fault << touch.rowCount << " rows, not ";
        if (rows % leadLength == 0)
            fault << rows / leadLength << " leads of " << leadLength << "; ";
        else
            fault << rows << "; ";
    }
    if (touch.rowCount >= leadLength && rows >= leadLength &&
        touch.row(leadLength) != course.rows[static_cast<std::size_t>(leadLength)])
        fault << "lead head " << touch.row(leadLength) << ", not "
              << course.rows[static_cast<std::size_t>(leadLength)] << "; ";
    for (int r = 0; r <= std::min(touch.rowCount, rows); ++r) {
        if (touch.row(r) != course.rows[static_cast<std::size_t>(r)]) {
            fault << "row " << r << " is " << touch.row(r) << ", not "
                  << course.rows[static_cast<std::size_t>(r)] << "; ";
            break;
        }
    }
    return fault.str().empty() ? std::string() : fault.str() + "\n" + text;
}

TEST(LibraryRinging, TheSampleCoversEveryStageAndTypeAndTheBuiltInMethods) {
    const std::vector<SampleEntry> sample = readSample();
    std::set<int> stages;
    std::set<std::string> types;
    int sampled = 0;
    int builtIn = 0;
    for (const SampleEntry& e : sample) {
        if (e.kind == "builtin") {
            ++builtIn;
            // Every built-in method has a true plain course: a check on the reading of the
            // collection's notation above.
            EXPECT_TRUE(plainCourse(expandCollectionNotation(e.notation, stageOfFile(e.file)),
                                    stageOfFile(e.file))
                            .isTrue)
                << e.name;
            continue;
        }
        ++sampled;
        stages.insert(stageOfFile(e.file));
        types.insert(e.file.substr(0, e.file.find_first_of("0123456789")));
    }
    EXPECT_GE(sampled, 500);
    for (int stage = 5; stage <= 12; ++stage) EXPECT_TRUE(stages.count(stage)) << stage;
    EXPECT_EQ(types, (std::set<std::string>{"A", "D", "O", "P", "S", "T", "Tp"}));
    // Every built-in method is in the collection (Oxford Bob Triples as Single Oxford).
    EXPECT_EQ(builtIn, kBuiltInMethodCount);
}

TEST(LibraryRinging, UseMethodsLineRingsTheCollectionsPlainCourse) {
    // Whole files are searched: the tab lists at most 6001 of a file's methods, but every
    // line of the data is checked all the same.
    std::map<std::string, LibraryFile> files;
    int rung = 0;
    for (const SampleEntry& e : readSample()) {
        SCOPED_TRACE(e.kind + " " + e.file + " " + e.name + " " + e.notation);
        auto file = files.find(e.file);
        if (file == files.end()) file = files.emplace(e.file, readLibraryFile(e.file)).first;
        const std::vector<std::string>& lines = file->second.lines;
        ASSERT_FALSE(lines.empty()) << "no such file";
        const auto line = std::find_if(lines.begin() + 1, lines.end(), [&](const std::string& l) {
            return l.substr(0, l.find(' ')) == e.name;
        });
        if (line == lines.end()) {
            ADD_FAILURE() << "not in the file";
            continue;
        }
        EXPECT_EQ(ringLikeTheCollection(e, *line), "");
        ++rung;
    }
    EXPECT_GT(rung, 0);
}

} // namespace
} // namespace tollmarch
