/*
 * Converts colours between text and three components in 0..1, without keeping state. Six digits
 * that are parsed and then formatted come back unchanged except for upper case, because rounding
 * after the multiplication by 255 recovers each byte.
 */
#include "colour_text.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "automation/json_text.hpp"
#include "base/ascii.hpp"
#include "base/digit_value.hpp"

namespace vl::automation::conventions {
namespace {

constexpr std::pair<std::string_view, std::string_view> kNames[] = {
    {"yellow", "#FFEF00"}, {"red", "#E32222"},    {"orange", "#FF8A00"}, {"green", "#2E9E5C"},
    {"blue", "#0078D6"},   {"purple", "#8A3FD1"}, {"pink", "#FF5FA2"},   {"black", "#000000"},
    {"gray", "#808080"},   {"grey", "#808080"},   {"white", "#FFFFFF"},
};

}  // namespace

base::Result<std::array<double, 3>, ToolError> parse_color(std::string_view text) {
  const std::string lower = base::ascii_lower(text);
  std::string_view digits = text;
  for (const auto& [name, value] : kNames) {
    // The table value keeps its "#", which the loop below drops just as it does for typed digits.
    if (lower == name) digits = value;
  }
  while (digits.starts_with('#')) digits.remove_prefix(1);
  std::array<double, 3> colour{};
  // Six digits exactly, so the highest index read below, 5, exists.
  bool valid = digits.size() == 6;
  for (std::size_t i = 0; valid && i < 3; ++i) {
    const int high = base::hex_digit_value(digits[2 * i]);
    const int low = base::hex_digit_value(digits[2 * i + 1]);
    valid = high >= 0 && low >= 0;
    // For example "8A" is 8 * 16 + 10 = 138, stored as about 0.541.
    colour[i] = (high * 16 + low) / 255.0;
  }
  if (!valid) return base::err(ToolError::invalid_argument(quoted(text) + " is not a colour (use #RRGGBB or a name)"));
  return colour;
}

std::string color_to_hex(const std::array<double, 3>& colour) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex = "#";
  for (const double component : colour) {
    // NaN counts as 0.
    const double clamped = component > 0 ? std::min(component, 1.0) : 0.0;
    // The clamp keeps this within 0..255, so both digit lookups stay in range; 0.5 gives 127.5,
    // rounded to 128 and written "80".
    const int byte = static_cast<int>(std::lround(clamped * 255));
    hex += kDigits[byte / 16];
    hex += kDigits[byte % 16];
  }
  return hex;
}

}  // namespace vl::automation::conventions
