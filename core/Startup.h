// What the program does between launch and its first window, without the windows: read
// the help texts, make sure the permutation table files exist and load them, and compile
// the built-in methods. The desktop program calls this while its splash window shows; the
// command-line program calls it quietly.
#pragma once

#include "core/Method.h"
#include "core/PermutationTables.h"
#include "core/Platform.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tollmarch {

/// The folder holding the running program (resolved through /proc/self/exe).
std::filesystem::path programFolder();

/// Folders searched, in order, for the `help` and `library` data folders: beside the
/// program, then `share/tollmarch` under the folder above the program's (an installed
/// program in PREFIX/bin), then the data folder the build was configured to install to.
std::vector<std::filesystem::path> dataFolders(const std::filesystem::path& programFolder);

struct StartupOptions {
    std::filesystem::path programFolder;
    /// Where the table files go; empty to choose (beside the program, else the user's data folder).
    std::filesystem::path tableFolder;
    /// The desktop program cannot work without its help pages; the command line can.
    bool requireHelp = true;
    /// Load every stage's tables now (the desktop program, behind its splash window), or
    /// each when it is first used (the command line, which rings one stage).
    bool loadTablesNow = true;
};

/// Everything start-up prepares, shared read-only afterwards.
struct ProgramData {
    std::shared_ptr<const PermutationTables> tables;
    std::filesystem::path tableFolder;
    std::vector<std::string> tablesWritten;
    /// The four help texts, each file's lines joined without separators.
    std::array<std::string, 4> helpTexts;
    std::vector<std::string> notices;
    /// Set when start-up cannot go on; the program shows it and ends.
    std::string fatalError;
    bool ok() const { return fatalError.empty(); }
};

/// The message shown when a help file is missing.
std::string missingHelpMessage(const std::filesystem::path& path);
/// The message shown when a help file is there but cannot be read, with the reason.
std::string unreadableHelpMessage(const std::filesystem::path& path, const std::string& reason);

/// Reads a help file line by line and joins the lines without separators. False when it
/// cannot be read; `reason` then says why, and is empty when there is no such file.
bool readHelpText(const std::filesystem::path& path, std::string& text,
                  std::string* reason = nullptr);

/// Runs the start-up steps in order: help texts, table files prepared when missing or
/// damaged, tables loaded, built-in methods compiled.
ProgramData startUp(const StartupOptions& options, StartupProgress& progress, EventPump& pump);

} // namespace tollmarch
