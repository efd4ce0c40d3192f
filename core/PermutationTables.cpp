/*
 * Builds, stores and serves the tables that turn ringing a change into one array read.
 * computeStageTables() lists rows with rowFromIndex() and looks up results with rowIndexOf(); its
 * byte views are also the file contents, so memory and disk share one layout. At start-up
 * setUpTables() first lets prepareTableFiles() write files that are absent or of the wrong size,
 * then opens a PermutationTables on the folder. forStage() runs Store::load() once per stage,
 * which maps and checks both files or falls back to computed tables. Stage records, once flags and
 * notices live in one Store, shared by threads using the same object.
 */
#include "core/PermutationTables.h"

#include "core/Files.h"
#include "core/PlaceNotation.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollmarch {

namespace fs = std::filesystem;

// Expects n different digits from 1 to n, since each digit indexes used[] unchecked. For "12345"
// the last bell gives 4*24 = 96, then places 4, 3 and 2 add 3*6, 2*2 and 1*1, which makes 119, or
// 5!-1. Place 1 is not visited because no bell stands before it.
int rowIndexOf(std::string_view row) {
    const int n = static_cast<int>(row.size());
    if (n < 1) return 0;
    // Each place contributes the number of smaller bells standing before it, weighted by
    // (place-1)!; counting from the back lets us mark bells as they are placed.
    std::array<bool, 10> used{};
    int bell = row[static_cast<std::size_t>(n - 1)] - '0';
    // No bell is marked yet, so all bell-1 smaller ones stand before this one and need no
    // counting.
    int index = (bell - 1) * factorial(n - 1);
    used[static_cast<std::size_t>(bell)] = true;
    for (int p = n - 1; p >= 2; --p) {
        bell = row[static_cast<std::size_t>(p - 1)] - '0';
        for (int v = 1; v < bell; ++v)
            if (!used[static_cast<std::size_t>(v)]) index += factorial(p - 1);
        used[static_cast<std::size_t>(bell)] = true;
    }
    return index;
}

// Peels off the digits that rowIndexOf() added, highest weight first. Index 1 on five bells has
// the digits 0, 0, 0 and 1 for places 5 to 2: bells 1, 2 and 3 fill places 5, 4 and 3, the second
// smallest left (5) goes to place 2 and the 4 leads, giving "45321".
std::string rowFromIndex(int index, int stage) {
    std::string row(static_cast<std::size_t>(stage), '?');
    std::array<bool, 10> used{};
    int a = index;
    for (int p = stage; p >= 2; --p) {
        // In place p the bell is the (c+1)-th smallest of those not yet placed, c being
        // this place's digit of the index.
        const int weight = factorial(p - 1);
        // With an index from 0 to stage!-1, c is at most p-1 while p bells are still unplaced, so
        // the search below finds a bell for every place.
        int c = a / weight;
        a -= c * weight;
        for (int v = 1; v <= stage; ++v) {
            if (used[static_cast<std::size_t>(v)]) continue;
            if (c-- == 0) {
                row[static_cast<std::size_t>(p - 1)] = static_cast<char>('0' + v);
                used[static_cast<std::size_t>(v)] = true;
                break;
            }
        }
    }
    // One bell is left over, and place 1 has no digit of its own.
    for (int v = 1; v <= stage; ++v)
        if (!used[static_cast<std::size_t>(v)]) row[0] = static_cast<char>('0' + v);
    return row;
}

// Only the places of the 7 and 8 matter once the treble leads. In "13527486" the 7 is in place 5
// and the 8 in place 7, a listed pair, so the flag is '0'. The pair {4, 2} closes the circle of
// the coursing order.
char tenorsTogetherFlag(std::string_view row) {
    if (row.size() < 8 || row[0] != '1') return '1';
    // find() counts from 0 and places from 1; an absent bell comes out as place 0, which is in no
    // pair.
    const auto p7 = static_cast<int>(row.find('7')) + 1;
    const auto p8 = static_cast<int>(row.find('8')) + 1;
    static constexpr std::array<std::pair<int, int>, 7> kTogether = {
        {{2, 3}, {3, 5}, {5, 7}, {7, 8}, {8, 6}, {6, 4}, {4, 2}}};
    for (const auto& [a, b] : kTogether)
        if (p7 == a && p8 == b) return '0';
    return '1';
}

// The record owns its storage and next and texts point into it, so code that moves the buffers
// elsewhere must set both pointers again, as load() and computed() do.
StageTables computeStageTables(int stage) {
    StageTables t;
    t.stage = stage;
    t.rows = rowCount(stage);
    t.codes = changeTableSize(stage);
    // On eight bells the flag is the ninth character of a line. rowTextFileSize() repeats this
    // width and must agree with it, or the files written from here fail their size test.
    t.textWidth = stage == 8 ? 9 : stage;
    t.ownedNext.assign(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.codes), 0);
    t.ownedTexts.reserve(static_cast<std::size_t>(t.rows) *
                         static_cast<std::size_t>(t.textWidth + 2));
    // Masks are worked out once per code rather than for each row again. Slot 0 stays unused
    // because codes start at 1.
    std::array<std::uint32_t, kMaxChangeCodes + 1> masks{};
    for (int c = 1; c <= t.codes; ++c)
        masks[static_cast<std::size_t>(c)] = changeCodeMask(stage, c);
    for (int i = 0; i < t.rows; ++i) {
        const std::string row = rowFromIndex(i, stage);
        t.ownedTexts += row;
        if (stage == 8) t.ownedTexts += tenorsTogetherFlag(row);
        t.ownedTexts += "\r\n";
        for (int c = 1; c <= t.codes; ++c) {
            const std::string after = applyPlaceMaskToRow(row, masks[static_cast<std::size_t>(c)]);
            // All rows of one code lie together. On six bells code 3 ("14") takes rounds, index
            // 719, to 132465, index 597, so entry 2*720 + 719 = 2159 holds 597.
            t.ownedNext[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(t.rows) +
                        static_cast<std::size_t>(i)] = rowIndexOf(after);
        }
    }
    t.next = t.ownedNext.data();
    t.texts = t.ownedTexts.data();
    return t;
}

// Needs a loaded record, and the view lasts only as long as the buffer or mapping behind it. The 4
// is the size of one 32-bit entry.
std::string_view StageTables::transitionBytes() const {
    return {reinterpret_cast<const char*>(next),
            static_cast<std::size_t>(codes) * static_cast<std::size_t>(rows) * 4};
}

std::string_view StageTables::rowTextBytes() const {
    return {texts, static_cast<std::size_t>(rows) * static_cast<std::size_t>(textWidth + 2)};
}

// Unloaded records have null pointers, so their bytes are not compared. Both sides are known to
// agree on loaded() by then, so testing one is enough.
bool StageTables::operator==(const StageTables& other) const {
    return stage == other.stage && rows == other.rows && codes == other.codes &&
           textWidth == other.textWidth && loaded() == other.loaded() &&
           (!loaded() || (transitionBytes() == other.transitionBytes() &&
                          rowTextBytes() == other.rowTextBytes()));
}

// Each step feeds the next, so the order of the words counts, and the seed takes in the length.
// Any change to the arithmetic calls for new constants in both expected-fingerprint functions.
std::uint64_t tableFingerprint(std::string_view bytes) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        // Copying the word out works whatever the alignment of the bytes.
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        // Multiplication carries only towards higher bits; the shift lets those bits act on the
        // low ones again.
        h ^= h >> 29;
    }
    // Up to seven bytes can be left. The table files do not get here, as their sizes are multiples
    // of 8 (840 bytes for rbin5.tab).
    for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
    return h;
}

// The fingerprints of the files as they are written; a test recomputes them from the
// tables built in memory.
std::uint64_t expectedTransitionFingerprint(int stage) {
    // These depend on the order of the change codes, the row numbering and the hash. If one goes
    // stale, a file without a matching stamp fails its check at every start and is rebuilt each
    // time.
    static constexpr std::array<std::uint64_t, 4> kPrints = {
        0x285bf922c6c1e75bull, 0xe633691010a529baull, 0x0843d3af95df9a12ull, 0x378652e51c756609ull};
    return kPrints[static_cast<std::size_t>(stageIndexOf(stage))];
}
std::uint64_t expectedRowTextFingerprint(int stage) {
    static constexpr std::array<std::uint64_t, 4> kPrints = {
        0xb9d085ac3f42bf6eull, 0x9f912570fdf74901ull, 0x0f647b407d31c660ull, 0xb9e2e1d764cb5508ull};
    return kPrints[static_cast<std::size_t>(stageIndexOf(stage))];
}

std::string transitionFileName(int stage) {
    return "bin" + std::to_string(stage) + ".tab";
}
std::string rowTextFileName(int stage) {
    return "rbin" + std::to_string(stage) + ".tab";
}

std::uintmax_t transitionFileSize(int stage) {
    // On eight bells this is 33 * 40320 * 4 = 5322240 bytes.
    return static_cast<std::uintmax_t>(changeTableSize(stage)) *
           static_cast<std::uintmax_t>(rowCount(stage)) * 4u;
}
std::uintmax_t rowTextFileSize(int stage) {
    const int width = stage == 8 ? 9 : stage;
    return static_cast<std::uintmax_t>(rowCount(stage)) * static_cast<std::uintmax_t>(width + 2);
}

std::vector<std::string> tableFileNames() {
    std::vector<std::string> names;
    for (int stage = 5; stage <= 8; ++stage) names.push_back(transitionFileName(stage));
    for (int stage = 5; stage <= 8; ++stage) names.push_back(rowTextFileName(stage));
    return names;
}

namespace {

// Looks at the size alone; the contents are checked when a stage is loaded. The error code turns a
// missing file into a plain false instead of an exception.
bool hasSize(const fs::path& path, std::uintmax_t expected) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) == expected && !ec;
}

// A mapped table file and the identity of the file it came from (size, inode, modification
// time), which tells a later run that this very file has been checked before.
struct MappedFile {
    // Null when the file was unusable; otherwise the last owner to let go unmaps it.
    std::shared_ptr<const void> data;
    std::string identity;
};

// Maps a whole file read-only; no data when it cannot be mapped or is not `size` bytes long.
MappedFile mapFile(const fs::path& path, std::uintmax_t size) {
    MappedFile mapped;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return mapped;
    struct stat st {};
    // mmap refuses a length of 0, so that case leaves here too. Size and identity come from the
    // open descriptor and so describe the very file that is mapped, even if the path is replaced
    // meanwhile.
    if (::fstat(fd, &st) != 0 || static_cast<std::uintmax_t>(st.st_size) != size || size == 0) {
        ::close(fd);
        return mapped;
    }
    // The mapping outlives the descriptor, which can be closed whether or not mmap succeeded.
    void* p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return mapped;
    const auto length = static_cast<std::size_t>(size);
    // munmap needs the length, which the pointer does not carry, so the deleter keeps it.
    mapped.data = std::shared_ptr<const void>(
        p, [length](const void* q) { ::munmap(const_cast<void*>(q), length); });
    mapped.identity = std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
                      std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    return mapped;
}

// A file's bytes are checked against the fingerprint of a correct table once; the check is
// remembered beside it ("bin8.tab.ok") with the file's identity, so later starts skip reading
// the whole file until the file changes.
bool checkedTableFile(const fs::path& path, const MappedFile& mapped, std::uintmax_t size,
                      std::uint64_t expected) {
    if (!mapped.data) return false;
    // += extends the name itself; / would look for an entry inside "bin8.tab".
    const fs::path stamp = fs::path(path) += ".ok";
    std::string error;
    // A missing, unreadable or outdated stamp is no error and only leads to the full check below.
    if (const auto seen = readWholeFile(stamp, error); seen && *seen == mapped.identity)
        return true;
    if (tableFingerprint({static_cast<const char*>(mapped.data.get()),
                          static_cast<std::size_t>(size)}) != expected)
        return false;
    writeFileAtomically(stamp, mapped.identity, error); // only a saving for next time
    return true;
}

} // namespace

// Held by pointer because once flags and a mutex cannot be moved while PermutationTables can. The
// records keep their address when the owner is moved, so references from forStage() stay good.
struct PermutationTables::Store {
    fs::path folder;
    // When false, forStage() skips load() and hands out the stages as they are: empty, or filled
    // by computed().
    bool fromFiles = false;
    std::array<StageTables, 4> stages;
    // One flag per stage lets different stages load at the same time on different threads.
    std::array<std::once_flag, 4> once;
    // Such parallel loads may each add a notice while another thread takes them.
    std::mutex noticesMutex;
    std::vector<std::string> notices;

    void note(std::string text) {
        std::lock_guard<std::mutex> lock(noticesMutex);
        notices.push_back(std::move(text));
    }

    // One stage from its two files: mapped, checked by size and fingerprint. A file that
    // fails is rebuilt from the computed tables, which are then used.
    void load(int stage) {
        StageTables& t = stages[static_cast<std::size_t>(stageIndexOf(stage))];
        t.stage = stage;
        t.rows = rowCount(stage);
        t.codes = changeTableSize(stage);
        t.textWidth = stage == 8 ? 9 : stage;
        const fs::path binPath = folder / transitionFileName(stage);
        const fs::path rbinPath = folder / rowTextFileName(stage);
        MappedFile bin, rbin;
        // The transition file holds little-endian integers, used in place on such machines.
        if constexpr (std::endian::native == std::endian::little) {
            bin = mapFile(binPath, transitionFileSize(stage));
            if (!checkedTableFile(binPath, bin, transitionFileSize(stage),
                                  expectedTransitionFingerprint(stage)))
                bin.data.reset();
        }
        rbin = mapFile(rbinPath, rowTextFileSize(stage));
        if (!checkedTableFile(rbinPath, rbin, rowTextFileSize(stage),
                              expectedRowTextFingerprint(stage)))
            rbin.data.reset();
        // Both files must pass. A single good one is not paired with computed data; its mapping is
        // released when load() returns.
        if (bin.data && rbin.data) {
            t.next = static_cast<const std::int32_t*>(bin.data.get());
            t.texts = static_cast<const char*>(rbin.data.get());
            // The deleter's body is empty, but its captured copies keep both mappings alive until
            // the record drops this one pointer.
            t.mapping = std::shared_ptr<const void>(bin.data.get(),
                                                    [b = bin.data, r = rbin.data](const void*) {});
            return;
        }
        StageTables fresh = computeStageTables(stage);
        const auto rebuild = [this](const fs::path& path, std::string_view bytes) {
            std::string error;
            if (writeFileAtomically(path, bytes, error))
                note("The table file " + path.string() + " was damaged and has been rebuilt.");
            else
                note("The table file " + path.string() +
                     " is damaged and could not be rewritten: " + error);
        };
        // Only the file that failed is written again. If that does not work either, a notice says
        // so and the computed tables still serve this run.
        if (!bin.data) rebuild(binPath, fresh.transitionBytes());
        if (!rbin.data) rebuild(rbinPath, fresh.rowTextBytes());
        t.ownedNext = std::move(fresh.ownedNext);
        t.ownedTexts = std::move(fresh.ownedTexts);
        t.next = t.ownedNext.data();
        t.texts = t.ownedTexts.data();
    }
};

// Leaves every stage empty: forStage() then returns records with zero sizes and null pointers, and
// complete() is false.
PermutationTables::PermutationTables() : store_(std::make_unique<Store>()) {}

PermutationTables::PermutationTables(fs::path folder) : store_(std::make_unique<Store>()) {
    store_->folder = std::move(folder);
    store_->fromFiles = true;
}

// Defaulted here, where Store is a complete type, because unique_ptr must be able to destroy it. A
// moved-from object has no Store and may only be assigned to or destroyed.
PermutationTables::PermutationTables(PermutationTables&&) noexcept = default;
PermutationTables& PermutationTables::operator=(PermutationTables&&) noexcept = default;
PermutationTables::~PermutationTables() = default;

PermutationTables PermutationTables::computed() {
    PermutationTables p;
    for (int stage = 5; stage <= 8; ++stage) {
        StageTables& t = p.store_->stages[static_cast<std::size_t>(stageIndexOf(stage))];
        t = computeStageTables(stage);
        // The vectors moved with the record; point at them where they now live.
        t.next = t.ownedNext.data();
        t.texts = t.ownedTexts.data();
    }
    return p;
}

// Const to callers, yet the first call for a stage may map or rewrite files. Others asking for
// that stage wait until load() ends; if it throws, the flag stays unset and the next call tries
// again.
const StageTables& PermutationTables::forStage(int stage) const {
    Store& s = *store_;
    const auto i = static_cast<std::size_t>(stageIndexOf(stage));
    if (s.fromFiles) std::call_once(s.once[i], [&s, stage] { s.load(stage); });
    return s.stages[i];
}

// Loads nothing itself, so tables that come from files report false until each stage has been
// asked for.
bool PermutationTables::complete() const {
    for (int stage = 5; stage <= 8; ++stage)
        if (!store_->stages[static_cast<std::size_t>(stageIndexOf(stage))].loaded()) return false;
    return true;
}

std::vector<std::string> PermutationTables::takeNotices() const {
    std::lock_guard<std::mutex> lock(store_->noticesMutex);
    return std::exchange(store_->notices, {});
}

std::vector<std::string> prepareTableFiles(const fs::path& folder, StartupProgress& progress,
                                           EventPump& pump, std::vector<std::string>& notices,
                                           std::string& error) {
    std::vector<std::string> written;
    std::vector<int> rowTextStages, transitionStages;
    for (int stage = 8; stage >= 5; --stage) {
        if (!hasSize(folder / rowTextFileName(stage), rowTextFileSize(stage)))
            rowTextStages.push_back(stage);
        if (!hasSize(folder / transitionFileName(stage), transitionFileSize(stage)))
            transitionStages.push_back(stage);
    }
    // Nothing to write, so the progress display is left untouched.
    if (rowTextStages.empty() && transitionStages.empty()) return written;

    // With all four transition files to write the steps come to 33 + 19 + 12 + 1 = 65; the last
    // setValue(66) fills the bar, also when fewer files were needed.
    progress.setMaximum(66);
    progress.setStatus("Preparing Data Files for First Use");
    std::error_code ec;
    fs::create_directories(folder, ec);

    const auto writeOne = [&](const fs::path& path, std::uintmax_t expected,
                              std::string_view bytes) {
        std::error_code sizeError;
        const bool existed = fs::exists(path, sizeError);
        // Read before the write replaces the old file, since the notice quotes it. A file that was
        // simply absent gives no notice.
        const auto size = existed ? fs::file_size(path, sizeError) : 0;
        if (!writeFileAtomically(path, bytes, error)) return false;
        if (existed)
            notices.push_back("The table file " + path.string() + " was damaged (" +
                              std::to_string(size) + " bytes instead of " +
                              std::to_string(expected) + ") and has been rebuilt.");
        written.push_back(path.filename().string());
        return true;
    };
    // Row texts do not move the bar. Each pass computes its own tables, so only one stage is held
    // in memory at a time.
    for (int stage : rowTextStages) {
        pump.pumpEvents();
        const StageTables t = computeStageTables(stage);
        if (!writeOne(folder / rowTextFileName(stage), rowTextFileSize(stage), t.rowTextBytes()))
            return written;
    }
    int value = 0;
    for (int stage : transitionStages) {
        const StageTables t = computeStageTables(stage);
        // One step of the bar a code; the five-bell file is so small that it advances the
        // bar once, at its start.
        const int steps = stage == 5 ? 1 : t.codes;
        for (int k = 0; k < steps; ++k) {
            progress.setValue(++value);
            pump.pumpEvents();
        }
        if (!writeOne(folder / transitionFileName(stage), transitionFileSize(stage),
                      t.transitionBytes()))
            return written;
    }
    progress.setValue(66);
    return written;
}

bool loadTables(const PermutationTables& tables, StartupProgress& progress, EventPump& pump,
                std::vector<std::string>& notices, std::string& error) {
    progress.setStatus("Initialising");
    progress.setMaximum(40);
    // Progress after each stage as the eight-bell file (33 codes), then 7, 6 and 5 bells.
    constexpr std::array<std::pair<int, int>, 4> kSteps = {{{8, 33}, {7, 36}, {6, 38}, {5, 40}}};
    for (const auto& [stage, value] : kSteps) {
        // Called for its side effect of loading the stage; the reference is not needed.
        tables.forStage(stage);
        progress.setValue(value);
        pump.pumpEvents();
    }
    for (auto& n : tables.takeNotices()) notices.push_back(std::move(n));
    // Tables made without a folder end here, as forStage() does not fill them. The notices were
    // handed over first and so reach the caller either way.
    if (!tables.complete()) {
        error = "The permutation tables could not be loaded.";
        return false;
    }
    return true;
}

fs::path userDataFolder() {
    // A variable set to an empty text counts as unset; it would otherwise give the relative path
    // "tollmarch".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "tollmarch";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "tollmarch";
    return fs::temp_directory_path() / "tollmarch";
}

fs::path chooseTableFolder(const fs::path& programFolder, const fs::path& userFolder) {
    bool allThere = true;
    for (int stage = 5; stage <= 8; ++stage)
        allThere = allThere &&
                   hasSize(programFolder / transitionFileName(stage), transitionFileSize(stage)) &&
                   hasSize(programFolder / rowTextFileName(stage), rowTextFileSize(stage));
    // Writability matters only when a file is missing or has the wrong size, so a read-only
    // program folder with all eight files is still used.
    if (allThere || folderIsWritable(programFolder)) return programFolder;
    return userFolder;
}

TableSetup setUpTables(const fs::path& folder, StartupProgress& progress, EventPump& pump,
                       bool loadNow) {
    TableSetup setup;
    setup.folder = folder;
    setup.written = prepareTableFiles(folder, progress, pump, setup.notices, setup.error);
    // The tables stay the empty default object in this case, so callers must look at ok() before
    // using them.
    if (!setup.ok()) return setup;
    setup.tables = PermutationTables(folder);
    // The result can be ignored because setup.error carries it to ok(). Without loadNow, notices
    // of later rebuilds wait in the tables for takeNotices().
    if (loadNow) loadTables(setup.tables, progress, pump, setup.notices, setup.error);
    return setup;
}

} // namespace tollmarch
