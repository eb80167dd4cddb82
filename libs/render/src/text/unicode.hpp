// Unicode character properties the text layout, queries and search use:
// White_Space, alphanumeric (Alphabetic or a numeric category), control
// characters and the lower-case folding of search.
#pragma once

#include <string>
#include <string_view>

namespace vl::render::text::detail {

bool is_white_space(char32_t c);
bool is_alphabetic(char32_t c);
// Alphabetic, or a number of category Nd, Nl or No.
bool is_alphanumeric(char32_t c);
// U+0000..U+001F and U+007F..U+009F.
constexpr bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Empty once white space is trimmed from both ends.
bool is_blank(std::string_view text);
// Empty, or made only of control characters.
bool is_only_control(std::string_view text);

// Search folding: I, i, dotted İ and dotless ı all become i; every other
// character its full lower-case mapping. Out of context the full mapping
// differs from the simple one only for İ, which is handled first.
char32_t fold_char(char32_t c);

}  // namespace vl::render::text::detail
