// Character classes and folding of the pattern matchers.
#include <unicode/uchar.h>

#include "redact/patterns.hpp"

namespace vl::redact::patterns {

// Classifies and folds single code points for the pattern code, with the script test taken out of
// the word test.
bool is_unspaced_script(char32_t c) {
  return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1100 && c <= 0x11FF) ||
         (c >= 0x1780 && c <= 0x17FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

bool is_word_char(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  // In match_email a letter from those scripts neither extends a local part nor blocks one that
  // starts beside it.
  return u_isalnum(static_cast<UChar32>(c)) != 0 && !is_unspaced_script(c);
}

char32_t fold_char(char32_t c) {
  // Plain, dotted and dotless i become one letter, so KASIM and kasım fold alike; u_tolower alone
  // would keep ı apart.
  if (c == U'I' || c == 0x130 || c == 0x131) return U'i';
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

}  // namespace vl::redact::patterns
