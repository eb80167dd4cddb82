// The Latin ligatures U+FB00 to U+FB06 and the letters they stand for.
// Pure functions; safe on any thread.
#pragma once

#include <string>
#include <string_view>

namespace vl::base {

// The letters of a Latin ligature ("ffi" for U+FB03; the long s of U+FB05
// reads as "s"); empty for any other character.
std::string_view ligature_letters(char32_t c);

// The text with every Latin ligature spelled out as its letters ("ﬁ"
// becomes "fi"), everything else as it is.
std::string spell_out_ligatures(std::string_view text);

}  // namespace vl::base
