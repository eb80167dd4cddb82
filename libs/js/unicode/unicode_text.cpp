/*
 * Answers character class and case questions for single code points through ICU. Both case
 * functions share one helper that goes to UTF-16 and back, since ICU's string mappings work on
 * UTF-16 units.
 */
#include "host/unicode_text.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace vl::js::detail {

namespace {

std::u32string mapped(char32_t c, bool upper) {
  UChar in[2];
  int32_t in_length = 0;
  U16_APPEND_UNSAFE(in, in_length, static_cast<UChar32>(c));
  UChar out[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      upper ? u_strToUpper(out, 8, in, in_length, "", &status) : u_strToLower(out, 8, in, in_length, "", &status);
  // One character can grow, as U+00DF upper-cases to the two scalars SS; a mapping that fails or
  // overruns the eight units leaves c unchanged.
  if (U_FAILURE(status) || length > 8) return std::u32string(1, c);
  std::u32string text;
  for (int32_t i = 0; i < length;) {
    UChar32 scalar;
    U16_NEXT_UNSAFE(out, i, scalar);
    text += static_cast<char32_t>(scalar);
  }
  return text;
}

}  // namespace

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_alphanumeric(char32_t c) {
  return is_alphabetic(c) || u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::u32string upper_case(char32_t c) { return mapped(c, true); }
std::u32string lower_case(char32_t c) { return mapped(c, false); }

}  // namespace vl::js::detail
