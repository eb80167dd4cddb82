// What the two Type 3 fonts the editor builds share (the Japanese fallback
// of edited text and the Arabic glyph fonts of added text): glyph names,
// ToUnicode values and the ToUnicode CMap that makes their text readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::edit::detail {

// The code point as at least four upper-case hexadecimal digits (3042,
// 1F600), as messages name a character after "U+".
std::string code_point_hex(char32_t c);
// "g" and the code as two upper-case hexadecimal digits (g01 ... gF0).
std::string glyph_name(std::uint8_t code);
// The text's UTF-16 code units, four upper-case hexadecimal digits each
// (eight for a character beyond U+FFFF).
std::string utf16_hex(std::string_view utf8);

// A ToUnicode CMap over the one-byte code space <01> to <FF>: the entries
// (code, utf16_hex text) in blocks of at most `block` bfchar lines, none
// when there are no entries.
std::string to_unicode_cmap(const std::vector<std::pair<std::uint8_t, std::string>>& entries, std::size_t block);

}  // namespace vl::edit::detail
