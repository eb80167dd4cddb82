// The notice for a character that the standard fonts cannot draw, shared
// by the tools that put typed text onto pages.
#pragma once

#include <string>

namespace vl::desktop::edit_text {

// "U+" and the code point in upper-case hexadecimal, at least four digits.
std::string code_point_name(char32_t c);
// The translated notice naming the character and its code point.
std::string unsupported_char_message(char32_t c);

}  // namespace vl::desktop::edit_text
