#include "core/Startup.h"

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
    const fs::path installed = TOLLMARCH_DATA_DIR;
    if (installed != folder) out.push_back(installed);
    return out;
}

std::string missingHelpMessage(const fs::path& path) {
    return "Help File\n" + path.string() + "\nIs Missing\nPlease re-install Tollmarch";
}

bool readHelpText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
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
        for (const auto& folder : folders) {
            if (readHelpText(folder / "help" / name, data.helpTexts[static_cast<std::size_t>(j)])) {
                found = true;
                break;
            }
        }
        if (!found && options.requireHelp) {
            data.fatalError = missingHelpMessage(options.programFolder / "help" / name);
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
