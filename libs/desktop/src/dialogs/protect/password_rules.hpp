// What the protect dialog reads of a typed password: the characters the
// older ciphers can take, the classes its strength line counts, and the
// strength itself.
#pragma once

#include <string_view>

#include "desktop/palette.hpp"

namespace vl::desktop::protect_ui {

// Printable ASCII, space and tilde included: all the RC4 and AES-128
// methods can key with.
bool is_plain_ascii_char(char32_t c);
// Whether every character of the UTF-8 text is plain ASCII.
bool is_plain_ascii(std::string_view text);
// Unless both are empty: a message shows only once something was typed.
bool any_filled(std::string_view password, std::string_view retyped);

// The classes of the strength line, by Unicode properties; the digit class
// is ASCII 0-9 only, and a symbol is whatever is neither a letter nor a
// number.
bool is_lower(char32_t c);
bool is_upper(char32_t c);
bool is_digit(char32_t c);
bool is_symbol(char32_t c);

struct Strength {
  std::string_view word;  // English: "Weak", "Medium" or "Strong"
  theme::Colour colour;
};
// Strong from 12 characters of 3 classes, Medium from 8 of 2, else Weak;
// characters are counted as code points, not bytes.
Strength password_strength(std::string_view password);

}  // namespace vl::desktop::protect_ui
