// Tables for reaching a glyph of a font program by name: the glyph names of
// the base encodings code by code, and the whole Adobe Glyph List. Constant
// data; safe on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vl::fonts::detail {

// Entry c names the glyph of code c; empty for none.
using EncodingNames = std::array<std::string_view, 256>;

extern const EncodingNames kStandardEncodingNames;
// Unused codes from 0x20 on name the bullet, as readers have long drawn them.
extern const EncodingNames kWinAnsiEncodingNames;
// The Mac OS standard roman character set, which (1,0) character maps use.
extern const EncodingNames kMacRomanEncodingNames;

struct AglEntry {
  std::string_view name;
  char32_t ch = 0;
};

// Sorted by the bytes of the name.
extern const std::span<const AglEntry> kAdobeGlyphList;

// The character of any name of the Adobe Glyph List, else of the uniXXXX
// and uXXXX[XX] forms; none for other names.
std::optional<char32_t> glyph_name_unicode(std::string_view name);

// The text a glyph name stands for: its character, or the letters of a
// ligature named by them (ft, st) or by its parts (f_f_i); none for other
// names.
std::optional<std::string> glyph_name_text(std::string_view name);

// The Mac OS roman code of a glyph name.
std::optional<std::uint8_t> mac_roman_code(std::string_view name);

}  // namespace vl::fonts::detail
