// Numbered rows and transition tables for 5 to 8 bells.
//
// Every row of n bells (n = 5..8) has a row index from 0 to n!-1, and the effect of every
// change on every row is tabulated, so ringing advances by one table read per change and
// proving is one array read and write per row. The tables are written once to eight files
// (bin5.tab..bin8.tab with the transitions, rbin5.tab..rbin8.tab with the row texts) and
// read at every start.
#pragma once

#include "core/LookupTables.h"
#include "core/Platform.h"
#include "core/Stage.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

/// n! for n = 0..8.
constexpr int factorial(int n) {
    return n <= 1 ? 1 : n * factorial(n - 1);
}
/// Rows on a small stage.
constexpr int rowCount(int stage) {
    return factorial(stage);
}

/// The index of a row of 5 to 8 bells written with the digits "1".."8": a mixed-radix
/// number read from the back, so that rounds is n!-1 and the reversed row is 0.
int rowIndexOf(std::string_view row);
/// The row of a stage with the given index (the inverse of rowIndexOf).
std::string rowFromIndex(int index, int stage);
/// The tenors-together flag of an eight-bell row: '0' when the treble leads and the 7th
/// stands directly before the tenor in the coursing order 2-3-5-7-8-6-4 of a lead-end row
/// (rounds included), '1' otherwise. The generator counts lead ends with the tenors apart.
char tenorsTogetherFlag(std::string_view row);

/// The tables of one stage, laid out for the ringing loop: the transitions from one row
/// sit together (`next[index * stride + code]`), so the plain and call changes tried from a
/// row share a cache line. Indexes fit in 16 bits (40320 < 65536), which halves the table
/// compared with the 32-bit file form.
struct StageTables {
    int stage = 0;
    int rows = 0;
    int codes = 0;     ///< change codes 1..codes; code 0 means "no change" and maps to 0
    int stride = 0;    ///< codes + 1
    int textWidth = 0; ///< stage, plus the tenors-together flag on eight bells
    std::vector<std::uint16_t> next;
    std::string texts;

    int transition(int code, int index) const {
        return next[static_cast<std::size_t>(index) * static_cast<std::size_t>(stride) +
                    static_cast<std::size_t>(code)];
    }
    std::string_view rowText(int index) const {
        return std::string_view(texts).substr(static_cast<std::size_t>(index) *
                                                  static_cast<std::size_t>(textWidth),
                                              static_cast<std::size_t>(stage));
    }
    bool operator==(const StageTables&) const = default;
};

/// Builds one stage's tables in memory by applying every change to every row.
StageTables computeStageTables(int stage);

/// The tables for 5 to 8 bells, filled once and then only read.
class PermutationTables {
public:
    /// Every table computed in memory (what the table files hold).
    static PermutationTables computed();

    const StageTables& forStage(int stage) const {
        return stages_[static_cast<std::size_t>(stageIndexOf(stage))];
    }
    StageTables& forStage(int stage) {
        return stages_[static_cast<std::size_t>(stageIndexOf(stage))];
    }

    /// The index of the row reached by applying change `code` to row `index`.
    int next(int stage, int code, int index) const {
        return forStage(stage).transition(code, index);
    }
    /// The text of a row (its bells only).
    std::string_view rowText(int stage, int index) const { return forStage(stage).rowText(index); }
    char tenorsTogetherFlag(int index) const {
        const StageTables& t = forStage(8);
        return t.texts[static_cast<std::size_t>(index) * 9 + 8];
    }
    /// True when all four stages have been filled.
    bool complete() const;

private:
    std::array<StageTables, 4> stages_;
};

/// File names of the tables.
std::string transitionFileName(int stage); ///< "bin8.tab"
std::string rowTextFileName(int stage);    ///< "rbin8.tab"
/// The exact size in bytes of a correct table file.
std::uintmax_t transitionFileSize(int stage);
std::uintmax_t rowTextFileSize(int stage);
/// The eight file names in the order the command line lists them.
std::vector<std::string> tableFileNames();

/// The outcome of making sure the table files exist and reading them.
struct TableSetup {
    PermutationTables tables;
    std::filesystem::path folder;     ///< where the files are
    std::vector<std::string> written; ///< files written in this run
    std::vector<std::string> notices; ///< what the user should be told
    std::string error;                ///< empty when the tables are ready
    bool ok() const { return error.empty(); }
};

/// Writes every table file of `folder` that is missing or has the wrong size (the binary
/// transitions in code order, 4-byte little-endian; the row texts one per line with CR LF).
/// Files are replaced atomically. Returns the names written; a file that cannot be written
/// is reported in `error`.
std::vector<std::string> prepareTableFiles(const std::filesystem::path& folder,
                                           StartupProgress& progress, EventPump& pump,
                                           std::vector<std::string>& notices, std::string& error);

/// Reads the eight files of `folder`. A file that is missing, short or whose contents are
/// not a valid table is rebuilt from the computed table (and the rebuild reported) rather
/// than trusted.
bool loadTables(const std::filesystem::path& folder, PermutationTables& tables,
                StartupProgress& progress, EventPump& pump, std::vector<std::string>& notices,
                std::string& error);

/// Chooses the folder for the table files: the program's own folder when the files are
/// already there or it can be written, else the user's data folder.
std::filesystem::path chooseTableFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& userDataFolder);

/// The user's data folder for Tollmarch ($XDG_DATA_HOME/tollmarch or ~/.local/share/tollmarch).
std::filesystem::path userDataFolder();

/// Prepares and loads the tables in `folder` (the start-up steps).
TableSetup setUpTables(const std::filesystem::path& folder, StartupProgress& progress,
                       EventPump& pump);

} // namespace tollmarch
