/*
 * Asks ICU's Unicode data for the character's binary property and general category, so letters and
 * numbers beyond ASCII count too.
 */
#include "af/unicode.hpp"

#include <unicode/uchar.h>

namespace vl::forms::af {

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0; }

bool is_alphanumeric(char32_t c) {
  if (is_alphabetic(c)) return true;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace vl::forms::af
