// The Unicode properties and case mappings FormCalc names and texts need,
// from the system's ICU.
#pragma once

#include <string>
#include <string_view>

namespace vl::js::formcalc::detail {

bool is_alphabetic(char32_t c);
// Alphabetic or numeric.
bool is_alphanumeric(char32_t c);
// Controls, format characters and white space other than the plain space:
// messages write them as \u{...}.
bool is_hidden(char32_t c);
// Full mappings of a UTF-8 text (lower-casing knows the final sigma).
std::string lower_text(std::string_view text);
std::string upper_text(std::string_view text);

}  // namespace vl::js::formcalc::detail
