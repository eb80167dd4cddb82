/*
 * Answers character questions through ICU and changes the case of whole texts by converting UTF-8
 * to UTF-16, mapping it and converting it back.
 */
#include "formcalc/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

#include "base/utf8.hpp"

namespace vl::js::formcalc::detail {

namespace {

using Mapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::string map_text(std::string_view text, Mapping mapping) {
  std::vector<UChar> units;
  units.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    // Characters above 0xFFFF become a surrogate pair: 0x1F600 gives 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      units.push_back(static_cast<UChar>(0xD7C0 + (c >> 10)));
      units.push_back(static_cast<UChar>(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(static_cast<UChar>(c));
    }
  }
  // Full mappings can lengthen a text, as "ß" becomes "SS". The extra unit leaves room for the
  // terminator.
  std::vector<UChar> out(units.size() * 3 + 1);
  UErrorCode status = U_ZERO_ERROR;
  // The empty locale is ICU's root locale, so the result does not depend on the system's language.
  int32_t length = mapping(out.data(), static_cast<int32_t>(out.size()), units.data(),
                           static_cast<int32_t>(units.size()), "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<std::size_t>(length) + 1);
    // ICU calls return at once when the status already holds a failure, so it must be reset before
    // the retry.
    status = U_ZERO_ERROR;
    length = mapping(out.data(), static_cast<int32_t>(out.size()), units.data(), static_cast<int32_t>(units.size()), "",
                     &status);
  }
  // If the mapping fails, the text comes back unchanged.
  if (U_FAILURE(status)) return std::string(text);
  const auto* begin = reinterpret_cast<const std::uint16_t*>(out.data());
  return base::utf8::from_utf16({begin, static_cast<std::size_t>(length)});
}

}  // namespace

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_alphanumeric(char32_t c) {
  if (is_alphabetic(c)) return true;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// u_isgraph rejects the plain space too, hence the separate test.
bool is_hidden(char32_t c) { return c != U' ' && !u_isgraph(static_cast<UChar32>(c)); }

std::string lower_text(std::string_view text) { return map_text(text, u_strToLower); }
std::string upper_text(std::string_view text) { return map_text(text, u_strToUpper); }

}  // namespace vl::js::formcalc::detail
