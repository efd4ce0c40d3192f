#include "output/RowsText.h"

#include "core/Files.h"

namespace tollmarch {

std::string rowsText(const TouchRecord& touch, std::string_view lineEnd) {
    std::string out;
    if (touch.touchLength <= 0) return out;
    // Bell characters are plain ASCII on every stage, so the text is the same in any of the
    // character sets the program writes.
    out.reserve(static_cast<std::size_t>(touch.touchLength + 1) *
                (static_cast<std::size_t>(touch.stage) + lineEnd.size()));
    for (int r = 0; r <= touch.touchLength; ++r) (out += touch.row(r)) += lineEnd;
    return out;
}

bool saveRowsText(const std::filesystem::path& path, const TouchRecord& touch, std::string& error) {
    return writeFileAtomically(path, rowsText(touch, kRowsFileLineEnd), error);
}

} // namespace tollmarch
