// Small text helpers of the composition language: how numbers are read from words and how
// they are written into instruction codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tollmarch {

/// The value of a word that reads completely as a number: an optional sign, digits with an
/// optional decimal point, and an optional exponent ("12", "-3", "2.5", "1e3"). Nothing when
/// any character is left over or there are no digits.
std::optional<double> numberValue(std::string_view text);

/// The number at the start of a text, as far as it reads as one ("12#" gives 12, "3%" 3);
/// 0 when the text does not start with a number.
double leadingNumberValue(std::string_view text);

/// Rounds to the nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

/// A number rounded (halves to even) into a 32-bit field. A number too large for the field
/// throws std::overflow_error, which the parse driver reports as a failure of the parse.
int toField(double value);

/// A number written the way instruction codes carry it: three digits with leading zeros
/// (7 -> "007"); wider numbers keep all their digits, negative ones carry a minus sign.
std::string threeDigits(int number);

/// What a failed parse says when a method's changes would run past its change array.
inline constexpr std::string_view kChangeArrayFull =
    "A method's changes run past the end of its change array (element 440).";

/// Whether `text` contains `ch`.
inline bool contains(std::string_view text, char ch) {
    return text.find(ch) != std::string_view::npos;
}

} // namespace tollmarch
