/*
 * Decodes UTF-8 one character at a time and can write it back with ill-formed bytes replaced.
 * next_char() does the checking and moves the caller's offset, while to_valid_utf8() repeats it to
 * the end of the text and encodes each result through append_utf8().
 */
#include "utf8.hpp"

#include <cstdint>

namespace vl::crypt::detail {
namespace {

// Does no checking: c must be at most U+10FFFF and not a surrogate, which holds for what
// next_char() returns. U+20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// at must be less than text.size(), since the first byte is read without a check.
char32_t next_char(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // Sequence length and the allowed range of the second byte, which rules
  // out overlong forms, surrogates and values past U+10FFFF.
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t value = 0;
  // Leads C0 and C1 could only start overlong forms, and 80 to BF only continue a sequence, so
  // they fall through to the last branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be the surrogate U+D800. It stops at the second byte, and each of its three
    // bytes ends up as its own U+FFFD.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++at;
    return kReplacementChar;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) {
      // The text ended inside a sequence, so at now equals text.size(). A final E2 82 gives one
      // U+FFFD, not two.
      at += k;
      return kReplacementChar;
    }
    const auto byte = static_cast<std::uint8_t>(text[at + k]);
    const std::uint8_t lo = k == 1 ? low : 0x80;
    const std::uint8_t hi = k == 1 ? high : 0xBF;
    if (byte < lo || byte > hi) {
      // The offending byte is left unread, as it may start a character: E2 82 41 gives U+FFFD and
      // then "A".
      at += k;
      return kReplacementChar;
    }
    value = (value << 6) | (byte & 0x3F);
  }
  at += length;
  return value;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  // Only a first estimate: a single bad byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) append_utf8(out, next_char(text, at));
  return out;
}

}  // namespace vl::crypt::detail
