// Glyph names to Unicode: the Latin text names of the simple-font encodings
// by table, and the uniXXXX and uXXXX[XX] forms by their hexadecimal digits.
// Pure functions over constant data; safe on any thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vl::fonts {

struct GlyphName {
  std::string_view name;
  char32_t ch = 0;  // the name's Adobe Glyph List value
};

// Sorted by the bytes of the name (capitals before small letters).
extern const std::array<GlyphName, 231> kGlyphNames;

// The character a glyph name stands for: a table name, uniXXXX (exactly
// four hex digits) or uXXXX to uXXXXXX, when the value is a Unicode scalar;
// else none (suffixed names such as a.sc, ligatures other than fi and fl).
std::optional<char32_t> glyph_name_to_char(std::string_view name);

}  // namespace vl::fonts
