// The glyph dump of VELLARIN_TEXT_DEBUG: one line per glyph on standard
// error, with the transforms it was drawn with.
#pragma once

#include <string>
#include <string_view>

#include "content/matrix.hpp"

namespace vl::render::text::detail {

inline constexpr const char* kTextDebugVariable = "VELLARIN_TEXT_DEBUG";

// Looked up at every glyph, so the dump switches without a restart.
bool text_debug_enabled();

// The shortest decimal that reads back as the same double: ".0" on whole
// numbers, exponent form (1e-5, 1e16) when not zero and below 1e-4 or at
// least 1e16 in magnitude.
std::string debug_number(double value);
// "[a, b, c, d, e, f]".
std::string debug_matrix(const content::Matrix& m);
// In double quotes; quote and backslash escaped, \t \n \r \0, other
// unprintable characters as \u{hex}.
std::string debug_quote(std::string_view text);

// The lines, each ending in a line feed.
std::string no_unicode_line(std::string_view kind, const content::Matrix& m);
std::string glyph_line(std::string_view kind, std::string_view text, const content::Matrix& transform,
                       const content::Matrix& glyph_transform);

}  // namespace vl::render::text::detail
