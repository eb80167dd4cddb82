// Character classes the text layout and the text queries share. A glyph
// has a class when any character of its text has it.
#pragma once

#include <span>
#include <string_view>

#include "render/text/text_glyph.hpp"

namespace vl::render::text {

// Han, kana, Hangul, full-width forms: written without word spaces.
bool is_cjk_char(char32_t c);
// Hebrew, Arabic, Syriac, Thaana and the other right-to-left scripts.
bool is_rtl_char(char32_t c);
// Combining marks and the Indic and South-East Asian scripts, whose glyphs
// overlap or stand apart inside words.
bool is_complex_script_char(char32_t c);

// Whether any character of the UTF-8 text is in the class.
bool has_cjk_char(std::string_view text);
bool has_rtl_char(std::string_view text);
bool has_complex_script_char(std::string_view text);

// Most of the glyphs that are not blank hold right-to-left script: the
// page's columns, and blocks side by side, read from the right.
bool reads_right_to_left(std::span<const TextGlyph> glyphs);

}  // namespace vl::render::text
