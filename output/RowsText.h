// The rows of a touch as plain text, one row a line from the start row: the form other
// ringing programs and ringing simulators read. The desktop program's Export Rows As and the
// command line's `ring --rows` both write it through here.
#pragma once

#include "ringing/TouchRecord.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tollmarch {

/// Rows 0 (the start row) to touchLength, each followed by `lineEnd`. Empty when nothing has
/// been rung.
std::string rowsText(const TouchRecord& touch, std::string_view lineEnd);

/// The line end of a rows file: CR LF, like every text file the program writes.
inline constexpr std::string_view kRowsFileLineEnd = "\r\n";

/// Writes the rows to `path` with CR LF line ends, replacing any file of that name at once.
/// False, with the path and the reason in `error`, when it cannot be written.
bool saveRowsText(const std::filesystem::path& path, const TouchRecord& touch, std::string& error);

} // namespace tollmarch
