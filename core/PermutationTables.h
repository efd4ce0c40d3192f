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
#include <memory>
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

/// The tables of one stage, in the layout of the table files so that they can be used
/// straight from a memory-mapped file: the transitions code by code, 32-bit
/// (`next[(code - 1) * rows + index]`), and the row texts one line each, ended by CR LF.
struct StageTables {
    int stage = 0;
    int rows = 0;
    int codes = 0;     ///< change codes 1..codes
    int textWidth = 0; ///< stage, plus the tenors-together flag on eight bells
    const std::int32_t* next = nullptr;
    const char* texts = nullptr;

    /// The row reached from row `index` by change `code`; code 0 ("no change defined")
    /// leads to row 0, as an unfilled table entry does. So does a code the stage has no
    /// change for: a call written for another stage (defined before the stage word changed)
    /// holds a code, or a place mask, of that stage, and must not read past the table.
    int transition(int code, int index) const {
        return code <= 0 || code > codes
                   ? 0
                   : next[static_cast<std::size_t>(code - 1) * static_cast<std::size_t>(rows) +
                          static_cast<std::size_t>(index)];
    }
    std::string_view rowText(int index) const {
        return {texts + static_cast<std::size_t>(index) * static_cast<std::size_t>(textWidth + 2),
                static_cast<std::size_t>(stage)};
    }
    char tenorsTogetherFlag(int index) const {
        return texts[static_cast<std::size_t>(index) * static_cast<std::size_t>(textWidth + 2) + 8];
    }
    bool loaded() const { return next != nullptr && texts != nullptr; }
    /// The bytes of the two files.
    std::string_view transitionBytes() const;
    std::string_view rowTextBytes() const;
    /// Same rows and transitions, wherever they are held.
    bool operator==(const StageTables& other) const;

    /// Storage when the tables are not mapped from a file.
    std::vector<std::int32_t> ownedNext;
    std::string ownedTexts;
    /// Keeps a file mapping alive while the pointers use it.
    std::shared_ptr<const void> mapping;
};

/// Builds one stage's tables in memory by applying every change to every row.
StageTables computeStageTables(int stage);

/// A fingerprint of a table file's bytes: 64-bit words mixed in turn, so that checking a
/// 5 MB file costs well under a millisecond.
std::uint64_t tableFingerprint(std::string_view bytes);
/// The fingerprints of correct files.
std::uint64_t expectedTransitionFingerprint(int stage);
std::uint64_t expectedRowTextFingerprint(int stage);

/// The tables for 5 to 8 bells. Each stage is loaded the first time it is asked for (from
/// the files of the folder, mapped into memory and checked) and then only read, so a
/// program that rings one touch loads one stage. Safe to share between threads.
class PermutationTables {
public:
    PermutationTables();
    /// Tables that come from the files of `folder`. A stage's files that are missing or
    /// damaged are rebuilt (and the rebuild noted) when the stage is first used.
    explicit PermutationTables(std::filesystem::path folder);
    PermutationTables(PermutationTables&&) noexcept;
    PermutationTables& operator=(PermutationTables&&) noexcept;
    ~PermutationTables();

    /// Every table computed in memory (what the table files hold).
    static PermutationTables computed();

    const StageTables& forStage(int stage) const;

    /// The index of the row reached by applying change `code` to row `index`.
    int next(int stage, int code, int index) const {
        return forStage(stage).transition(code, index);
    }
    /// The text of a row (its bells only).
    std::string_view rowText(int stage, int index) const { return forStage(stage).rowText(index); }
    char tenorsTogetherFlag(int index) const { return forStage(8).tenorsTogetherFlag(index); }

    /// True when all four stages have been loaded.
    bool complete() const;
    /// What loading had to tell (files rebuilt), taken once.
    std::vector<std::string> takeNotices() const;

private:
    struct Store;
    std::unique_ptr<Store> store_;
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

/// Loads every stage of `tables` now, showing the progress (the desktop program does this
/// while its splash window shows). A file that is missing, short or whose contents are not
/// a valid table is rebuilt from the computed table (and the rebuild reported) rather than
/// trusted.
bool loadTables(const PermutationTables& tables, StartupProgress& progress, EventPump& pump,
                std::vector<std::string>& notices, std::string& error);

/// Chooses the folder for the table files: the program's own folder when the files are
/// already there or it can be written, else the user's data folder.
std::filesystem::path chooseTableFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& userDataFolder);

/// The user's data folder for Tollmarch ($XDG_DATA_HOME/tollmarch or ~/.local/share/tollmarch).
std::filesystem::path userDataFolder();

/// Prepares the files of `folder` and opens the tables there (the start-up steps). With
/// `loadNow` every stage is loaded at once; otherwise each stage is loaded when first used.
TableSetup setUpTables(const std::filesystem::path& folder, StartupProgress& progress,
                       EventPump& pump, bool loadNow = true);

} // namespace tollmarch
