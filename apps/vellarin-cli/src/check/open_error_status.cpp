/*
 * Shortens an error text to a status word, one code point at a time, and lower-cases it last.
 */
#include "check/open_error_status.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/utf8.hpp"

namespace vl::cli::check {
namespace {

constexpr int kWords = 4;

}  // namespace

std::string open_error_status(std::string_view error) {
  std::string joined;
  int words = 0;
  bool in_word = false;
  for (std::size_t at = 0; at < error.size();) {
    const char32_t c = base::utf8::next_char(error, at);
    if (u_isUWhiteSpace(static_cast<UChar32>(c))) {
      in_word = false;
      continue;
    }
    if (!in_word) {
      if (words == kWords) break;
      // Added only when a further word begins, so leading, repeated or trailing white space leaves
      // no stray hyphen.
      if (words > 0) joined += '-';
      ++words;
      in_word = true;
    }
    base::utf8::append(joined, c);
  }
  std::string lower;
  // The root locale keeps the result independent of the user's language; Turkish rules would
  // lower-case "I" differently.
  icu::UnicodeString::fromUTF8(joined).toLower(icu::Locale::getRoot()).toUTF8String(lower);
  return lower;
}

}  // namespace vl::cli::check
