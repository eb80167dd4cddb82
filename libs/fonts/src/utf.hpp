// UTF-8 and UTF-16 helpers shared by the font code. Texts are UTF-8 in
// std::string; ill-formed input is read leniently, never rejected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fonts::detail {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The character starting at pos, advancing pos past it. A byte that does
// not start a well-formed sequence reads as U+FFFD and advances by one.
// pos must be below text.size().
char32_t next_char(std::string_view text, std::size_t& pos);

// Every character of the text, ill-formed bytes as U+FFFD.
std::u32string decode_utf8(std::string_view text);

bool is_valid_utf8(std::string_view bytes);

// True when pos is 0, text.size(), or the first byte of a sequence.
bool is_char_boundary(std::string_view text, std::size_t pos);

// Appends ch as UTF-8; a value that is not a Unicode scalar becomes U+FFFD.
void append_utf8(std::string& out, char32_t ch);

std::string to_utf8(char32_t ch);

// Decodes UTF-16 units; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::span<const std::uint16_t> units);

inline bool is_scalar_value(std::uint32_t v) {
  return v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
}

}  // namespace fonts::detail
