#include "cos/pdf_string.hpp"

#include "crypt/pdfdoc.hpp"
#include "detail/utf8.hpp"

namespace vl::cos {

namespace {

bool is_plain_ascii(char32_t c) {
  return (c >= 0x20 && c <= 0x7E) || c == 0x09 || c == 0x0A || c == 0x0D;
}

void append_utf16be_unit(std::uint16_t u, base::ByteVec& out) {
  out.push_back(static_cast<std::uint8_t>(u >> 8));
  out.push_back(static_cast<std::uint8_t>(u & 0xFF));
}

std::string decode_utf16be(base::ByteSpan b) {
  std::string out;
  const std::size_t units = b.size() / 2;  // a final odd byte is ignored
  auto unit = [&](std::size_t i) -> std::uint16_t {
    return static_cast<std::uint16_t>((b[2 * i] << 8) | b[2 * i + 1]);
  };
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const std::uint16_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        detail::append_utf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00), out);
        ++i;
        continue;
      }
    }
    detail::append_utf8(u >= 0xD800 && u <= 0xDFFF ? detail::kReplacementChar : char32_t(u), out);
  }
  return out;
}

}  // namespace

PdfString PdfString::from_text(std::string_view utf8) {
  const base::ByteSpan in = base::as_bytes(utf8);
  bool plain = true;
  detail::decode_utf8_lossy(in, [&](char32_t c) { plain = plain && is_plain_ascii(c); });
  if (plain) return literal(in);
  base::ByteVec out{0xFE, 0xFF};
  detail::decode_utf8_lossy(in, [&](char32_t c) {
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      append_utf16be_unit(static_cast<std::uint16_t>(0xD800 + (v >> 10)), out);
      append_utf16be_unit(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)), out);
    } else {
      append_utf16be_unit(static_cast<std::uint16_t>(c), out);
    }
  });
  return literal(std::move(out));
}

std::string PdfString::to_text(base::ByteSpan b) {
  std::string text;
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    text = decode_utf16be(b.subspan(2));
  } else if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    detail::decode_utf8_lossy(b.subspan(3), [&](char32_t c) { detail::append_utf8(c, text); });
  } else {
    bool high = false;
    for (std::uint8_t byte : b) high = high || byte >= 0x80;
    if (high && detail::is_valid_utf8(b)) {
      text.assign(base::as_chars(b));
    } else {
      for (std::uint8_t byte : b) detail::append_utf8(crypt::pdfdoc_to_char(byte), text);
    }
  }
  // Every leading byte-order mark goes (a doubled mark disappears).
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::size_t skip = 0;
  while (std::string_view(text).substr(skip, kBom.size()) == kBom) skip += kBom.size();
  text.erase(0, skip);
  return text;
}

}  // namespace vl::cos
