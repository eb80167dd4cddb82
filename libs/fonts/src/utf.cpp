/*
 * Converts between UTF-8, UTF-16 and code points without ever failing: malformed input turns into
 * U+FFFD. next_char is the one decoder, and decode_utf8 and is_valid_utf8 loop over it, relying on
 * it to advance at least one byte per call. append_utf8 is the one encoder, behind to_utf8 and
 * utf16_to_utf8.
 */
#include "utf.hpp"

namespace fonts::detail {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// pos must be below text.size(). A bad sequence uses up just its first byte, so decoding resumes
// at the very next one: E3 81 41 gives U+FFFD, U+FFFD and "A".
char32_t next_char(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  // The smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++pos;
    return kReplacementChar;
  }
  // A sequence cut off by the end of the text; the check keeps the loop below within bounds.
  if (text.size() - pos < len) {
    ++pos;
    return kReplacementChar;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if (!is_continuation(b)) {
      ++pos;
      return kReplacementChar;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The scalar test catches encoded surrogates, such as ED A0 80, and values above 0x10FFFF, which
  // four bytes can express.
  if (cp < min || !is_scalar_value(cp)) {
    ++pos;
    return kReplacementChar;
  }
  pos += len;
  return cp;
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  // Enough for any input, since each character uses at least one byte.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next_char(text, pos));
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t start = pos;
    const char32_t ch = next_char(bytes, pos);
    // A genuine U+FFFD takes three bytes; a replacement for bad input one.
    if (ch == kReplacementChar && pos - start == 1) return false;
  }
  return true;
}

// The end of the text counts as a boundary, positions past it do not. Only the byte at pos is
// looked at, so the text is not checked for validity.
bool is_char_boundary(std::string_view text, std::size_t pos) {
  if (pos == 0 || pos == text.size()) return true;
  if (pos > text.size()) return false;
  return !is_continuation(static_cast<unsigned char>(text[pos]));
}

// The lead byte takes the top bits and each further byte six more: U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t ch) {
  if (!is_scalar_value(ch)) ch = kReplacementChar;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::string to_utf8(char32_t ch) {
  std::string out;
  append_utf8(out, ch);
  return out;
}

std::string utf16_to_utf8(std::span<const std::uint16_t> units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint16_t u = units[i];
    // The bound on i comes before the read of the next unit, so a high surrogate at the very end
    // is treated as lone.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // D83D DE00 is 0x10000 + (0x3D << 10) + 0x200, or U+1F600. The extra step of i below skips
      // the low half, which would otherwise add a U+FFFD.
      const char32_t cp = 0x10000 + ((char32_t{u} - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      append_utf8(out, cp);
      ++i;
    } else {
      append_utf8(out, u);  // a lone surrogate is not a scalar: U+FFFD
    }
  }
  return out;
}

}  // namespace fonts::detail
