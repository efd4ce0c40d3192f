// Character sets. Inside the program text is UTF-8; the text files it writes (output,
// generated compositions) use the Windows-1252 set that ringers' other tools read, and
// compositions are read in either.
#pragma once

#include <string>
#include <string_view>

namespace tollmarch {

/// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);
/// UTF-8 to Windows-1252; a character the set lacks becomes "?".
std::string utf8ToWindows1252(std::string_view text);
/// Windows-1252 to UTF-8.
std::string windows1252ToUtf8(std::string_view bytes);
/// A file's bytes as UTF-8: kept when they are UTF-8 already, else read as Windows-1252. A
/// UTF-8 byte-order mark at the start is dropped.
std::string decodeTextFile(std::string_view bytes);

} // namespace tollmarch
