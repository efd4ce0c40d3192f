#include "core/Startup.h"

#include "core/Files.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#ifndef TOLLMARCH_DATA_DIR
#define TOLLMARCH_DATA_DIR "/usr/local/share/tollmarch"
#endif

namespace tollmarch {

namespace fs = std::filesystem;

fs::path programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

std::vector<fs::path> dataFolders(const fs::path& folder) {
    std::vector<fs::path> out{folder};
    const auto add = [&out](const fs::path& candidate) {
        if (std::find(out.begin(), out.end(), candidate) == out.end()) out.push_back(candidate);
    };
    // An installed program finds its data beside its own prefix (PREFIX/bin and
    // PREFIX/share/tollmarch), wherever the prefix was moved; then where it was installed.
    if (folder.has_parent_path()) add(folder.parent_path() / "share" / "tollmarch");
    add(fs::path(TOLLMARCH_DATA_DIR));
    return out;
}

std::string missingHelpMessage(const fs::path& path) {
    return "Help File\n" + path.string() + "\nIs Missing\nPlease re-install Tollmarch";
}

std::string unreadableHelpMessage(const fs::path& path, const std::string& reason) {
    return "Help File\n" + path.string() + "\nCannot be Read: " + reason +
           "\nPlease re-install Tollmarch";
}

bool readHelpText(const fs::path& path, std::string& text, std::string* reason) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        if (reason != nullptr) reason->clear();
        return false;
    }
    // A folder or an unreadable file in the help file's place is reported with its reason,
    // not taken for an empty help file or a missing one.
    std::string error;
    const std::optional<std::string> bytes = readWholeFile(path, error);
    if (!bytes) {
        if (reason != nullptr) {
            // The message names the path itself: keep only the reason.
            const std::string prefix = path.string() + ": ";
            *reason = error.starts_with(prefix) ? error.substr(prefix.size()) : error;
        }
        return false;
    }
    text.clear();
    text.reserve(bytes->size());
    std::size_t start = 0;
    while (start < bytes->size()) {
        std::size_t end = bytes->find('\n', start);
        if (end == std::string::npos) end = bytes->size();
        std::string_view line(bytes->data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        text += line;
        start = end + 1;
    }
    return true;
}

ProgramData startUp(const StartupOptions& options, StartupProgress& progress, EventPump& pump) {
    ProgramData data;

    // Help texts: looked for beside the program first, then in the installed data folder.
    const auto folders = dataFolders(options.programFolder);
    for (int j = 0; j < 4; ++j) {
        const std::string name = "help" + std::to_string(j) + ".txt";
        bool found = false;
        fs::path unreadable;
        std::string reason;
        for (const auto& folder : folders) {
            std::string why;
            if (readHelpText(folder / "help" / name, data.helpTexts[static_cast<std::size_t>(j)],
                             &why)) {
                found = true;
                break;
            }
            if (!why.empty() && unreadable.empty()) {
                unreadable = folder / "help" / name;
                reason = why;
            }
        }
        if (!found && options.requireHelp) {
            data.fatalError = unreadable.empty()
                                  ? missingHelpMessage(options.programFolder / "help" / name)
                                  : unreadableHelpMessage(unreadable, reason);
            return data;
        }
    }

    data.tableFolder = options.tableFolder.empty()
                           ? chooseTableFolder(options.programFolder, userDataFolder())
                           : options.tableFolder;
    if (data.tableFolder != options.programFolder && options.tableFolder.empty())
        data.notices.push_back(
            "The program's folder cannot be written, so the table files are kept in " +
            data.tableFolder.string() + ".");
    TableSetup setup = setUpTables(data.tableFolder, progress, pump, options.loadTablesNow);
    data.tablesWritten = std::move(setup.written);
    for (auto& n : setup.notices) data.notices.push_back(std::move(n));
    if (!setup.ok()) {
        data.fatalError = setup.error;
        return data;
    }
    data.tables = std::make_shared<const PermutationTables>(std::move(setup.tables));

    builtInMethods(); // compile the built-in methods now rather than at the first parse
    for (const auto& n : data.notices) progress.notice(n);
    return data;
}

} // namespace tollmarch
