// Small file helpers shared by every writer: whole-file reads and atomic replacement.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tollmarch {

/// Reads a whole file as bytes; nullopt (and a reason in `error`) when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string& error);

/// Replaces `path` with `data`: the bytes go to a temporary file beside it, which is then
/// renamed over the old file, so a failed write never loses the previous contents.
/// Returns false with the path and the reason in `error`.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::string& error);

/// True when a file can be created in the folder (it is tried, not guessed from modes).
bool folderIsWritable(const std::filesystem::path& folder);

} // namespace tollmarch
