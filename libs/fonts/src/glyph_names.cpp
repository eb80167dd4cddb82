/*
 * Turns a glyph name into its character, first by binary search in a table sorted by name, then by
 * reading the name as uniXXXX or as u with four to six hex digits. A listed name wins over its
 * numeric reading.
 */
#include "fonts/glyph_names.hpp"

#include <algorithm>
#include <cstdint>

#include "base/utf8.hpp"

namespace vl::fonts {

namespace {

// The digits as a hexadecimal number; none when one is not a hex digit.
std::optional<std::uint32_t> hex_value(std::string_view digits) {
  std::uint32_t value = 0;
  for (const char c : digits) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    // The digits 0041 give 0, 0, 4, then 4 * 16 + 1 = 65. The caller passes at most six digits,
    // which fit 32 bits.
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

std::optional<char32_t> glyph_name_to_char(std::string_view name) {
  const auto found = std::lower_bound(kGlyphNames.begin(), kGlyphNames.end(), name,
                                      [](const GlyphName& entry, std::string_view key) { return entry.name < key; });
  if (found != kGlyphNames.end() && found->name == name) return found->ch;

  std::string_view digits;
  if (name.starts_with("uni") && name.size() == 7) {
    digits = name.substr(3);
  } else if (name.starts_with("u") && name.size() >= 5 && name.size() <= 7) {
    digits = name.substr(1);
  } else {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> value = hex_value(digits);
  // Surrogates are refused, so uniD800 has no character, and so are values above 0x10FFFF.
  if (!value || !base::utf8::is_scalar_value(*value)) return std::nullopt;
  return static_cast<char32_t>(*value);
}

}  // namespace vl::fonts
