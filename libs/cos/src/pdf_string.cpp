/*
 * Converts between UTF-8 text and the bytes of a PDF text string. Writing picks the plainest form
 * that holds the text, either the input bytes unchanged or UTF-16BE behind a byte-order mark.
 * Reading looks for a mark first and falls back to guessing from the bytes.
 */
#include "cos/pdf_string.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/utf8.hpp"
#include "crypt/pdfdoc.hpp"

namespace vl::cos {

namespace {

bool is_plain_ascii(char32_t c) { return (c >= 0x20 && c <= 0x7E) || c == 0x09 || c == 0x0A || c == 0x0D; }

void append_utf16be_unit(std::uint16_t u, base::ByteVec& out) {
  out.push_back(static_cast<std::uint8_t>(u >> 8));
  out.push_back(static_cast<std::uint8_t>(u & 0xFF));
}

std::string decode_utf16be(base::ByteSpan b) {
  std::vector<std::uint16_t> units(b.size() / 2);  // a final odd byte is ignored
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<std::uint16_t>((b[2 * i] << 8) | b[2 * i + 1]);
  }
  return base::utf8::from_utf16(units);
}

}  // namespace

PdfString PdfString::from_text(std::string_view utf8) {
  const base::ByteSpan in = base::as_bytes(utf8);
  const std::u32string chars = base::utf8::decode(utf8);
  // Empty text also passes this test and is stored without a mark.
  if (std::all_of(chars.begin(), chars.end(), is_plain_ascii)) return literal(in);
  base::ByteVec out{0xFE, 0xFF};
  for (const char32_t c : chars) {
    if (c >= 0x10000) {
      // Above U+FFFF a character becomes a surrogate pair: U+1F600 leaves v = 0xF600, giving
      // 0xD83D and 0xDE00.
      const char32_t v = c - 0x10000;
      append_utf16be_unit(static_cast<std::uint16_t>(0xD800 + (v >> 10)), out);
      append_utf16be_unit(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)), out);
    } else {
      append_utf16be_unit(static_cast<std::uint16_t>(c), out);
    }
  }
  return literal(std::move(out));
}

std::string PdfString::to_text(base::ByteSpan b) {
  std::string text;
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    text = decode_utf16be(b.subspan(2));
  } else if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    text = base::utf8::lossy(b.subspan(3));
  } else {
    bool high = false;
    for (std::uint8_t byte : b) high = high || byte >= 0x80;
    // Unmarked bytes count as UTF-8 only if some byte is 0x80 or higher and the whole is valid;
    // otherwise each byte is mapped through PDFDocEncoding.
    if (high && base::utf8::is_valid(base::as_chars(b))) {
      text.assign(base::as_chars(b));
    } else {
      for (std::uint8_t byte : b) base::utf8::append(text, crypt::pdfdoc_to_char(byte));
    }
  }
  // Every leading byte-order mark goes (a doubled mark disappears).
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Counts all marks first, so the text is shifted once.
  std::size_t skip = 0;
  while (std::string_view(text).substr(skip, kBom.size()) == kBom) skip += kBom.size();
  text.erase(0, skip);
  return text;
}

}  // namespace vl::cos
