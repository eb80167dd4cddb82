// UTF-8 reading and writing for every library. Text is UTF-8 in std::string;
// ill-formed input is read leniently, never rejected: each ill-formed
// sequence, taken as its longest well-formed start (at least one byte),
// reads as one U+FFFD, as the Unicode standard recommends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::base::utf8 {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The values UTF-8 can carry: up to U+10FFFF, surrogates excluded.
constexpr bool is_scalar_value(std::uint32_t v) { return v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF); }

// One character read from UTF-8.
struct Char {
  char32_t value = kReplacementChar;  // U+FFFD when ill-formed
  std::size_t length = 1;             // bytes taken, at least one
  bool valid = false;                 // a well-formed sequence
};

// The character starting at text[at]; at must be below text.size().
Char read(std::string_view text, std::size_t at);

// The character starting at text[at], moving at past it; at must be below
// text.size().
inline char32_t next_char(std::string_view text, std::size_t& at) {
  const Char c = read(text, at);
  at += c.length;
  return c.value;
}

// Every character of the text.
std::u32string decode(std::string_view text);

bool is_valid(std::string_view text);

// The text with each ill-formed sequence replaced by U+FFFD.
std::string lossy(std::string_view text);
inline std::string lossy(ByteSpan bytes) { return lossy(as_chars(bytes)); }

// True when at is 0, text.size(), or the first byte of a sequence.
bool is_char_boundary(std::string_view text, std::size_t at);

// Appends c as UTF-8; a value that is not a scalar value becomes U+FFFD.
void append(std::string& out, char32_t c);

std::string encode(char32_t c);

// UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string from_utf16(std::span<const std::uint16_t> units);

// Unicode's White_Space property (tabs, line breaks, the no-break and the
// typographic spaces, the ideographic space).
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without the White_Space characters at either end; a view of the
// text's own bytes. Ill-formed sequences are not white space.
std::string_view trim(std::string_view text);

// The text between double quotes, readable whatever it holds: " and \ get
// a backslash, tab, CR, LF and NUL read \t \r \n \0, and every other
// character for which escaped(c) holds reads \u{hex}. Messages quote what
// a user typed this way.
std::string quoted(std::string_view text, bool (*escaped)(char32_t));

}  // namespace vl::base::utf8
