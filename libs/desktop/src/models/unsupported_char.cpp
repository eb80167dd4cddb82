/*
 * Builds the message for a character the standard fonts can't draw, showing both the character and
 * its code point.
 */
#include "desktop/models/unsupported_char.hpp"

#include <cstdio>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::edit_text {

std::string code_point_name(char32_t c) {
  char digits[16];
  // Short values are padded to four digits and longer ones grow: U+00E9, but U+1F600.
  std::snprintf(digits, sizeof digits, "U+%04X", static_cast<unsigned>(c));
  return digits;
}

std::string unsupported_char_message(char32_t c) {
  return i18n::fill(i18n::tr("The standard fonts can't draw “{c}” ({code}). Only Western European characters can be "
                             "added as text for now."),
                    {{"c", base::utf8::encode(c)}, {"code", code_point_name(c)}});
}

}  // namespace vl::desktop::edit_text
