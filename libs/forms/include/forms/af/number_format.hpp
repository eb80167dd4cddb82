// Numbers typed into fields and shown from them: reading typed numbers,
// writing magnitudes with separators, masks, and the shown text of every
// format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/af/descriptions.hpp"

namespace vl::forms::af {

// A typed number: currency signs, "%", apostrophes and spaces dropped,
// parentheses for negatives, decimal comma or point told from the last
// separators. None when it does not read or is not finite.
std::optional<double> parse_number(std::string_view text);
// The magnitude of value (sign ignored) rounded to decimals, halves away
// from zero, with the separators of style 0 to 4 (others count as 0).
std::string format_number(double value, std::uint8_t decimals, std::uint8_t separator);
// The digits with separator before every group of three from the right.
std::string group_digits(std::string_view digits, std::string_view separator);
// A computed or committed number as stored: whole numbers below 10^15
// without a point, others in their shortest form, never with an exponent.
std::string number_text(double value);
// The mask of a special format kind (kinds above 3 count as 3).
const char* special_mask(std::uint8_t kind);
// The letters and digits of text placed into the mask's 9 (digit),
// A (letter), O and X (letter or digit) places; none when they do not
// fill it exactly.
std::optional<std::string> apply_mask(std::string_view mask, std::string_view text);
// The text a value shows under the format; an unreadable value shows as
// stored.
std::string format_value(const Format& format, std::string_view value);

}  // namespace vl::forms::af
