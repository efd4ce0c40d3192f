/*
 * Converts text between UTF-8 and Windows-1252, one code point at a time. Both the validity check
 * and the conversion out of UTF-8 walk their input through one strict decoder, so they agree on
 * what is malformed. The way back uses the same high-byte table and an encoder. Reading a file
 * combines these: the validity check decides whether its bytes are kept or converted.
 */
#include "core/Text.h"

#include <array>
#include <cstdint>

namespace tollmarch {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the set has no character.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Does not check its argument: surrogates and values past 0x10FFFF would be encoded too. The
// callers here pass only table entries, '?' or bytes from 0xA0 up. For example, 0x20AC becomes E2
// 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at i; returns its length, 0 when malformed.
int decodeOne(std::string_view s, std::size_t i, char32_t& c) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // Refuses a stray continuation byte or a sequence cut off by the end of the text, before the
    // loop below reads past it.
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) return 0;
    c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cb >> 6) != 0x2) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms are refused by the least value for each length: C0 80 decodes to 0, below
    // 0x80.
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c;
        const int len = decodeOne(bytes, i, c);
        if (len == 0) return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

std::string utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        int len = decodeOne(text, i, c);
        if (len == 0) {
            // One "?" for each byte skipped, so decoding picks up again at the next well-formed
            // sequence.
            out += '?';
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(len);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // Stays "?" for U+0080 to U+009F too, which the table does not hold as characters.
        char mapped = '?';
        for (std::size_t k = 0; k < kHigh.size(); ++k)
            if (kHigh[k] != 0 && kHigh[k] == c) mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            appendUtf8(out, kHigh[b - 0x80] ? kHigh[b - 0x80] : U'?');
        else
            appendUtf8(out, b);
    }
    return out;
}

std::string decodeTextFile(std::string_view bytes) {
    // Editors on Windows often start a UTF-8 file with a byte-order mark; it is not part of
    // the text (left in, it would make the first word unreadable).
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    // One malformed sequence anywhere makes the whole file Windows-1252; plain ASCII passes as
    // UTF-8 unchanged.
    return isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
}

} // namespace tollmarch
