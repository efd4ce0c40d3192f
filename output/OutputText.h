// The output text file: a header, the composition, one line per row with its marks, and
// the analysis. A report for people; the program never reads it back.
#pragma once

#include "core/Settings.h"
#include "language/CompositionModel.h"
#include "ringing/TouchRecord.h"

#include <filesystem>
#include <string>

namespace tollmarch {

/// The whole file as UTF-8 text with CR LF line ends. `date` is the system's short date.
std::string outputText(const TouchRecord& touch, const CompositionModel& model,
                       const Settings& settings, std::string_view compositionText,
                       std::string_view analysisText, std::string_view date);

/// The path the output is saved under: ".txt" added unless the name already ends with it.
std::filesystem::path outputFilePath(const std::filesystem::path& chosen);

/// Writes the output file in Windows-1252, replacing any file of that name atomically.
/// False, with the path and the reason in `error`, when it cannot be written.
bool saveOutputText(const std::filesystem::path& path, const std::string& text, std::string& error);

} // namespace tollmarch
