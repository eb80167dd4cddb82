// Text set by the program itself in the standard Helvetica font with
// WinAnsiEncoding: a fixed width table, a word wrapper built on it, the
// encoding, PDF literal strings, and for CJK form fields an East-Asian-aware
// width and the encodings of the Unicode CMaps. Texts are UTF-8 (ill-formed
// bytes count as U+FFFD). Pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "fonts/unicode_cmap.hpp"

namespace vl::fonts {

// Width of a character in thousandths of an em.
int standard_char_width(char32_t ch);
// Sum of the characters' widths × size / 1000; no kerning or spacing.
double standard_text_width(std::string_view text, double size);

// True for East Asian wide characters.
bool is_wide(char32_t ch);
// size / 2 for half-width forms, size for wide characters, else the
// standard width at that size.
double cjk_char_width(char32_t ch, double size);
double cjk_text_width(std::string_view text, double size);

// Lines of the text wrapped at max_width (measured with standard_text_width
// at size), without line-break characters; always at least one line.
std::vector<std::string> wrap_text(std::string_view text, double size, double max_width);
// The same with each character's width (thousandths of an em) given.
std::vector<std::string> wrap_text(std::string_view text, double size, double max_width,
                                   const std::function<double(char32_t)>& char_width);

// The character's WinAnsiEncoding code.
std::optional<std::uint8_t> winansi_code(char32_t ch);
// The tab and every character with a WinAnsiEncoding code.
bool is_encodable(char32_t ch);
std::optional<char32_t> first_unencodable(std::string_view text);
// One byte per character: tab as space, unencodable characters as '?'.
base::ByteVec encode_winansi(std::string_view text);

// The bytes as a PDF literal string, parentheses included; ( ) and \ are
// escaped, line feed and carriage return written as \n and \r.
base::ByteVec pdf_string_literal(base::ByteSpan bytes);

// The encoding form named by a horizontal Unicode CMap (UniJIS-UCS2-H ...).
std::optional<CmapEncoding> cmap_encoding(base::ByteSpan name);
// The text in that form (tabs as spaces; UCS2 writes '?' beyond U+FFFF).
base::ByteVec encode_for_cmap(CmapEncoding encoding, std::string_view text);

}  // namespace vl::fonts
