/*
 * Converts packet bytes to UTF-8 text and back, in UTF-8 or either byte order of UTF-16. Decoding
 * first detects the encoding from the leading bytes, then tries a strict conversion; decode_text
 * falls back to a lossy one, while decode_text_strict reports failure. The strict result also
 * carries the encoding and mark flag, which are the arguments encode_text needs to write text back
 * in the same form.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/utf8.hpp"
#include "xfa/packets.hpp"

namespace vl::xfa::packets {

namespace {

// The halved size drops an odd last byte, which matters for lossy decoding; the strict path has
// refused such input already. Bytes 3C 00 in little-endian order give 0x003C.
std::vector<std::uint16_t> code_units(base::ByteSpan bytes, ByteOrder order) {
  std::vector<std::uint16_t> units(bytes.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint16_t first = bytes[2 * i];
    const std::uint16_t second = bytes[2 * i + 1];
    units[i] = order == ByteOrder::Little ? static_cast<std::uint16_t>(first | (second << 8))
                                          : static_cast<std::uint16_t>((first << 8) | second);
  }
  return units;
}

// A low surrogate met here has no high one before it, because a valid pair is stepped over as a
// whole. D83D DE00 passes; D83D 0041 and a trailing D83D do not.
bool has_unpaired_surrogate(const std::vector<std::uint16_t>& units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint16_t u = units[i];
    if (u >= 0xDC00 && u <= 0xDFFF) return true;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return true;
      ++i;
    }
  }
  return false;
}

// The size test comes first so that short or empty input is never indexed past its end.
bool starts_with(base::ByteSpan bytes, std::initializer_list<std::uint8_t> lead) {
  if (bytes.size() < lead.size()) return false;
  std::size_t i = 0;
  for (std::uint8_t b : lead) {
    if (bytes[i++] != b) return false;
  }
  return true;
}

std::optional<DecodedText> strict_utf8(base::ByteSpan bytes, bool bom) {
  const std::string_view text = base::as_chars(bytes);
  if (!base::utf8::is_valid(text)) return std::nullopt;
  return DecodedText{std::string(text), TextEncoding::Utf8, bom};
}

std::optional<DecodedText> strict_utf16(base::ByteSpan bytes, ByteOrder order, bool bom) {
  auto text = decode_utf16_strict(bytes, order);
  if (!text) return std::nullopt;
  return DecodedText{std::move(*text), order == ByteOrder::Little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be, bom};
}

// The encoding the first bytes declare, the bytes after any mark, and the
// mark flag; UTF-8 for everything else.
struct Detected {
  TextEncoding encoding;
  base::ByteSpan body;
  bool bom;
};

// Marks are tested before the unmarked patterns. Without a mark, UTF-16 is recognised by an
// opening '<' with its zero byte before or after it, so unmarked UTF-16 that starts with a space
// or newline is taken as UTF-8. The body keeps that '<' but never a mark.
Detected detect(base::ByteSpan bytes) {
  if (starts_with(bytes, {0xFE, 0xFF})) return {TextEncoding::Utf16Be, bytes.subspan(2), true};
  if (starts_with(bytes, {0xFF, 0xFE})) return {TextEncoding::Utf16Le, bytes.subspan(2), true};
  if (starts_with(bytes, {0xEF, 0xBB, 0xBF})) return {TextEncoding::Utf8, bytes.subspan(3), true};
  if (starts_with(bytes, {'<', 0x00})) return {TextEncoding::Utf16Le, bytes, false};
  if (starts_with(bytes, {0x00, '<'})) return {TextEncoding::Utf16Be, bytes, false};
  return {TextEncoding::Utf8, bytes, false};
}

}  // namespace

std::optional<std::string> decode_utf16_strict(base::ByteSpan bytes, ByteOrder order) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const std::vector<std::uint16_t> units = code_units(bytes, order);
  if (has_unpaired_surrogate(units)) return std::nullopt;
  return base::utf8::from_utf16(units);
}

std::string decode_utf16_lossy(base::ByteSpan bytes, ByteOrder order) {
  return base::utf8::from_utf16(code_units(bytes, order));
}

std::optional<DecodedText> decode_text_strict(base::ByteSpan bytes) {
  const Detected d = detect(bytes);
  switch (d.encoding) {
    case TextEncoding::Utf8: return strict_utf8(d.body, d.bom);
    case TextEncoding::Utf16Le: return strict_utf16(d.body, ByteOrder::Little, d.bom);
    case TextEncoding::Utf16Be: return strict_utf16(d.body, ByteOrder::Big, d.bom);
  }
  // Reached only if encoding holds a value outside the enumerators handled above.
  return std::nullopt;
}

// Never fails. The second detect gives the same answer as the one inside the strict attempt, so
// both attempts decode the same body and the mark stays out of the text.
std::string decode_text(base::ByteSpan bytes) {
  if (auto strict = decode_text_strict(bytes)) return std::move(strict->text);
  const Detected d = detect(bytes);
  switch (d.encoding) {
    case TextEncoding::Utf16Le: return decode_utf16_lossy(d.body, ByteOrder::Little);
    case TextEncoding::Utf16Be: return decode_utf16_lossy(d.body, ByteOrder::Big);
    case TextEncoding::Utf8: break;
  }
  return base::utf8::lossy(d.body);
}

base::ByteVec encode_utf16(std::string_view text, bool bom, ByteOrder order) {
  base::ByteVec out;
  // Enough for valid UTF-8: one byte becomes at most two bytes of UTF-16, and the extra two hold
  // the mark.
  out.reserve(text.size() * 2 + 2);
  const auto put = [&](std::uint16_t unit) {
    const auto low = static_cast<std::uint8_t>(unit & 0xFF);
    const auto high = static_cast<std::uint8_t>(unit >> 8);
    out.push_back(order == ByteOrder::Little ? low : high);
    out.push_back(order == ByteOrder::Little ? high : low);
  };
  // The mark goes through put like any other unit, so its bytes follow the chosen order: FF FE for
  // little, FE FF for big.
  if (bom) put(0xFEFF);
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    // Code points past the 16-bit range become a surrogate pair. U+1F600 leaves v = 0xF600, whose
    // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      put(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
      put(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      put(static_cast<std::uint16_t>(c));
    }
  }
  return out;
}

base::ByteVec encode_text(std::string_view text, TextEncoding encoding, bool bom) {
  switch (encoding) {
    case TextEncoding::Utf16Le: return encode_utf16(text, bom, ByteOrder::Little);
    case TextEncoding::Utf16Be: return encode_utf16(text, bom, ByteOrder::Big);
    case TextEncoding::Utf8: break;
  }
  base::ByteVec out;
  out.reserve(text.size() + 3);
  if (bom) out.insert(out.end(), {0xEF, 0xBB, 0xBF});
  const base::ByteSpan body = base::as_bytes(text);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace vl::xfa::packets
