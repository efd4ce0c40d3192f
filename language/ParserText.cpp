#include "language/ParserText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace tollmarch {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the number that starts `text` (0 when none). The form is the one users type:
// sign, digits, decimal point, exponent; "inf", "nan" and hexadecimal are not numbers here.
std::size_t numberLength(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    // An exponent counts only when digits follow it ("5e" is the number 5 and a letter).
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

double parse(std::string_view text) {
    // from_chars takes no leading '+' and ignores the locale, which a desktop program may
    // have changed (a decimal comma would otherwise break "2.5").
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return text.front() == '-' ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
    return value;
}

} // namespace

std::optional<double> numberValue(std::string_view text) {
    const std::size_t length = numberLength(text);
    if (length == 0 || length != text.size()) return std::nullopt;
    return parse(text);
}

double leadingNumberValue(std::string_view text) {
    const std::size_t length = numberLength(text);
    return length == 0 ? 0.0 : parse(text.substr(0, length));
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction < 0.5) return lower;
    if (fraction > 0.5) return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

int toField(double value) {
    const double rounded = roundHalfEven(value);
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw std::overflow_error("A number is too large for its field");
    return static_cast<int>(rounded);
}

std::string threeDigits(int number) {
    const bool negative = number < 0;
    std::string digits = std::to_string(negative ? -static_cast<long long>(number) : number);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

} // namespace tollmarch
