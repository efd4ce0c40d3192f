#include "core/PermutationTables.h"

#include "core/Files.h"
#include "core/PlaceNotation.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace tollmarch {

namespace fs = std::filesystem;

int rowIndexOf(std::string_view row) {
    const int n = static_cast<int>(row.size());
    if (n < 1) return 0;
    // Each place contributes the number of smaller bells standing before it, weighted by
    // (place-1)!; counting from the back lets us mark bells as they are placed.
    std::array<bool, 10> used{};
    int bell = row[static_cast<std::size_t>(n - 1)] - '0';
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

std::string rowFromIndex(int index, int stage) {
    std::string row(static_cast<std::size_t>(stage), '?');
    std::array<bool, 10> used{};
    int a = index;
    for (int p = stage; p >= 2; --p) {
        // In place p the bell is the (c+1)-th smallest of those not yet placed, c being
        // this place's digit of the index.
        const int weight = factorial(p - 1);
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
    for (int v = 1; v <= stage; ++v)
        if (!used[static_cast<std::size_t>(v)]) row[0] = static_cast<char>('0' + v);
    return row;
}

char tenorsTogetherFlag(std::string_view row) {
    if (row.size() < 8 || row[0] != '1') return '1';
    const auto p7 = static_cast<int>(row.find('7')) + 1;
    const auto p8 = static_cast<int>(row.find('8')) + 1;
    static constexpr std::array<std::pair<int, int>, 7> kTogether = {
        {{2, 3}, {3, 5}, {5, 7}, {7, 8}, {8, 6}, {6, 4}, {4, 2}}};
    for (const auto& [a, b] : kTogether)
        if (p7 == a && p8 == b) return '0';
    return '1';
}

StageTables computeStageTables(int stage) {
    StageTables t;
    t.stage = stage;
    t.rows = rowCount(stage);
    t.codes = changeTableSize(stage);
    t.stride = t.codes + 1;
    t.textWidth = stage == 8 ? 9 : stage;
    t.next.assign(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.stride), 0);
    t.texts.reserve(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.textWidth));
    std::array<std::uint32_t, kMaxChangeCodes + 1> masks{};
    for (int c = 1; c <= t.codes; ++c)
        masks[static_cast<std::size_t>(c)] = changeCodeMask(stage, c);
    for (int i = 0; i < t.rows; ++i) {
        const std::string row = rowFromIndex(i, stage);
        t.texts += row;
        if (stage == 8) t.texts += tenorsTogetherFlag(row);
        for (int c = 1; c <= t.codes; ++c) {
            const std::string after = applyPlaceMaskToRow(row, masks[static_cast<std::size_t>(c)]);
            t.next[static_cast<std::size_t>(i) * static_cast<std::size_t>(t.stride) +
                   static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(rowIndexOf(after));
        }
    }
    return t;
}

PermutationTables PermutationTables::computed() {
    PermutationTables p;
    for (int stage = 5; stage <= 8; ++stage) p.forStage(stage) = computeStageTables(stage);
    return p;
}

bool PermutationTables::complete() const {
    for (int stage = 5; stage <= 8; ++stage)
        if (forStage(stage).rows != rowCount(stage)) return false;
    return true;
}

std::string transitionFileName(int stage) {
    return "bin" + std::to_string(stage) + ".tab";
}
std::string rowTextFileName(int stage) {
    return "rbin" + std::to_string(stage) + ".tab";
}

std::uintmax_t transitionFileSize(int stage) {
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

// The file forms of one stage's tables.
std::string transitionFileBytes(const StageTables& t, StartupProgress* progress, EventPump* pump,
                                int* progressValue) {
    std::string bytes;
    bytes.reserve(transitionFileSize(t.stage));
    for (int c = 1; c <= t.codes; ++c) {
        // The five-bell file is so small that it advances the bar once, at its start.
        if (progress && (t.stage != 5 || c == 1)) {
            progress->setValue(++*progressValue);
            pump->pumpEvents();
        }
        for (int i = 0; i < t.rows; ++i) {
            const auto v = static_cast<std::uint32_t>(t.transition(c, i));
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((v >> (8 * b)) & 0xffu));
        }
    }
    return bytes;
}

std::string rowTextFileBytes(const StageTables& t) {
    std::string bytes;
    bytes.reserve(rowTextFileSize(t.stage));
    for (int i = 0; i < t.rows; ++i) {
        bytes.append(t.texts, static_cast<std::size_t>(i) * static_cast<std::size_t>(t.textWidth),
                     static_cast<std::size_t>(t.textWidth));
        bytes += "\r\n";
    }
    return bytes;
}

bool hasSize(const fs::path& path, std::uintmax_t expected) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) == expected && !ec;
}

std::string describeBadFile(const fs::path& path, std::uintmax_t expected) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    const auto size = fs::file_size(path, ec);
    if (ec) return "The table file " + path.string() + " could not be read and has been rebuilt.";
    return "The table file " + path.string() + " was damaged (" + std::to_string(size) +
           " bytes instead of " + std::to_string(expected) + ") and has been rebuilt.";
}

// Reads a transition file into the stage's table; false when its size or contents are not
// those of a valid table. Every change swaps at least one pair and undoes itself, so each
// code must map the rows to other rows in pairs: a strong check that costs one pass.
bool readTransitions(const std::string& bytes, StageTables& t, StartupProgress& progress,
                     EventPump& pump, int progressBase, double progressScale) {
    if (bytes.size() != transitionFileSize(t.stage)) return false;
    t.next.assign(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.stride), 0);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (int c = 1; c <= t.codes; ++c) {
        for (int i = 0; i < t.rows; ++i, p += 4) {
            const std::uint32_t v =
                p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            if (v >= static_cast<std::uint32_t>(t.rows) || static_cast<int>(v) == i) return false;
            t.next[static_cast<std::size_t>(i) * static_cast<std::size_t>(t.stride) +
                   static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(v);
        }
        progress.setValue(progressBase + static_cast<int>(std::lround(c * progressScale)));
        pump.pumpEvents();
    }
    for (int c = 1; c <= t.codes; ++c)
        for (int i = 0; i < t.rows; ++i)
            if (t.transition(c, t.transition(c, i)) != i) return false;
    return true;
}

// Reads a row-text file; each line must be the row of its own index (and on eight bells
// carry the right tenors-together flag), which checks the file completely.
bool readRowTexts(const std::string& bytes, StageTables& t) {
    if (bytes.size() != rowTextFileSize(t.stage)) return false;
    t.texts.clear();
    t.texts.reserve(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.textWidth));
    const std::size_t lineLength = static_cast<std::size_t>(t.textWidth) + 2;
    for (int i = 0; i < t.rows; ++i) {
        const std::string_view line =
            std::string_view(bytes).substr(static_cast<std::size_t>(i) * lineLength, lineLength);
        if (line.substr(static_cast<std::size_t>(t.textWidth)) != "\r\n") return false;
        const std::string_view row = line.substr(0, static_cast<std::size_t>(t.stage));
        std::array<bool, 10> seen{};
        for (char ch : row) {
            const int bell = ch - '0';
            if (bell < 1 || bell > t.stage || seen[static_cast<std::size_t>(bell)]) return false;
            seen[static_cast<std::size_t>(bell)] = true;
        }
        if (rowIndexOf(row) != i) return false;
        if (t.stage == 8 && line[8] != tenorsTogetherFlag(row)) return false;
        t.texts.append(line.substr(0, static_cast<std::size_t>(t.textWidth)));
    }
    return true;
}

} // namespace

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
    if (rowTextStages.empty() && transitionStages.empty()) return written;

    progress.setMaximum(66);
    progress.setStatus("Preparing Data Files for First Use");
    std::error_code ec;
    fs::create_directories(folder, ec);

    const auto writeOne = [&](const fs::path& path, std::uintmax_t expected,
                              const std::string& bytes) {
        const std::string damage = describeBadFile(path, expected);
        if (!writeFileAtomically(path, bytes, error)) return false;
        if (!damage.empty()) notices.push_back(damage);
        written.push_back(path.filename().string());
        return true;
    };
    for (int stage : rowTextStages) {
        pump.pumpEvents();
        const StageTables t = computeStageTables(stage);
        if (!writeOne(folder / rowTextFileName(stage), rowTextFileSize(stage), rowTextFileBytes(t)))
            return written;
    }
    int value = 0;
    for (int stage : transitionStages) {
        const StageTables t = computeStageTables(stage);
        const std::string bytes = transitionFileBytes(t, &progress, &pump, &value);
        if (!writeOne(folder / transitionFileName(stage), transitionFileSize(stage), bytes))
            return written;
    }
    progress.setValue(66);
    return written;
}

bool loadTables(const fs::path& folder, PermutationTables& tables, StartupProgress& progress,
                EventPump& pump, std::vector<std::string>& notices, std::string& error) {
    if (tables.complete()) return true;
    progress.setStatus("Initialising");
    progress.setMaximum(40);

    // Progress over the four transition files: 1..33 for eight bells, then 33 + c/7,
    // 36 + c/5 and finally 40.
    struct Step {
        int stage;
        int base;
        double scale;
    };
    constexpr std::array<Step, 4> kSteps = {
        {{8, 0, 1.0}, {7, 33, 1.0 / 7}, {6, 36, 1.0 / 5}, {5, 38, 0.0}}};

    const auto rebuild = [&](const fs::path& path, const std::string& bytes) {
        std::string writeError;
        if (!writeFileAtomically(path, bytes, writeError)) {
            notices.push_back("The table file " + path.string() +
                              " is damaged and could not be rewritten: " + writeError);
            return;
        }
        notices.push_back("The table file " + path.string() + " was damaged and has been rebuilt.");
    };

    for (const Step& step : kSteps) {
        StageTables& t = tables.forStage(step.stage);
        t = StageTables{};
        t.stage = step.stage;
        t.rows = rowCount(step.stage);
        t.codes = changeTableSize(step.stage);
        t.stride = t.codes + 1;
        t.textWidth = step.stage == 8 ? 9 : step.stage;
        const fs::path path = folder / transitionFileName(step.stage);
        std::string readError;
        const auto bytes = readWholeFile(path, readError);
        if (!bytes || !readTransitions(*bytes, t, progress, pump, step.base, step.scale)) {
            StageTables fresh = computeStageTables(step.stage);
            rebuild(path, transitionFileBytes(fresh, nullptr, nullptr, nullptr));
            t.next = std::move(fresh.next);
        }
    }
    for (int stage = 8; stage >= 5; --stage) {
        StageTables& t = tables.forStage(stage);
        const fs::path path = folder / rowTextFileName(stage);
        std::string readError;
        const auto bytes = readWholeFile(path, readError);
        if (!bytes || !readRowTexts(*bytes, t)) {
            StageTables fresh = computeStageTables(stage);
            rebuild(path, rowTextFileBytes(fresh));
            t.texts = std::move(fresh.texts);
        }
    }
    progress.setValue(40);
    if (!tables.complete()) {
        error = "The permutation tables in " + folder.string() + " could not be loaded.";
        return false;
    }
    return true;
}

fs::path userDataFolder() {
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
    if (allThere || folderIsWritable(programFolder)) return programFolder;
    return userFolder;
}

TableSetup setUpTables(const fs::path& folder, StartupProgress& progress, EventPump& pump) {
    TableSetup setup;
    setup.folder = folder;
    setup.written = prepareTableFiles(folder, progress, pump, setup.notices, setup.error);
    if (!setup.ok()) return setup;
    loadTables(folder, setup.tables, progress, pump, setup.notices, setup.error);
    return setup;
}

} // namespace tollmarch
