// PdfFont text: Unicode of codes and strings, and new text encoded into the
// font's own codes.
#include "fonts/pdf_font.hpp"

#include <algorithm>
#include <unordered_set>

#include "base/utf8.hpp"
#include "cid_unicode.hpp"

namespace vl::fonts {

namespace {

// The only character of the text, or none when it has zero or several.
std::optional<char32_t> single_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t pos = 0;
  const char32_t ch = base::utf8::next_char(text, pos);
  if (pos != text.size()) return std::nullopt;
  return ch;
}

}  // namespace

std::optional<char32_t> PdfFont::cmap_char(std::uint32_t code) const {
  if (!unicode_cmap_) return std::nullopt;
  // The code's length follows from the form: every code space range of a
  // form holds codes of one length, and UTF-8's lead bytes are never 0.
  std::size_t length = 4;
  if (*unicode_cmap_ == CmapEncoding::Ucs2 || (*unicode_cmap_ == CmapEncoding::Utf16 && code <= 0xFFFF)) length = 2;
  if (*unicode_cmap_ == CmapEncoding::Utf8) length = code <= 0xFF ? 1 : code <= 0xFFFF ? 2 : code <= 0xFFFFFF ? 3 : 4;
  return unicode_cmap_char(*unicode_cmap_, code, length);
}

std::optional<std::string> PdfFont::to_unicode(std::uint32_t code) const {
  std::optional<std::string> text = unicode_.to_unicode(code);
  if (!text) {
    if (const std::optional<char32_t> ch = cmap_char(code)) return base::utf8::encode(*ch);
  }
  if (!text && cid_unicode_) {
    text = detail::cid_to_unicode(*cid_unicode_, code_to_cid(code));
  }
  return text;
}

std::string PdfFont::decode(base::ByteSpan bytes) const {
  std::string text;
  for (const CharCode& c : char_codes(bytes)) {
    if (const std::optional<std::string> part = to_unicode(c.code)) text += *part;
  }
  return text;
}

bool PdfFont::can_encode(std::uint32_t code, char32_t ch) const {
  const std::optional<std::string> text = to_unicode(code);
  return text && *text == base::utf8::encode(ch) && has_glyph(code);
}

std::optional<base::ByteVec> PdfFont::encode(std::string_view text) const {
  const std::u32string chars = base::utf8::decode(text);
  const std::unordered_set<char32_t> wanted(chars.begin(), chars.end());

  // Each wanted character's lowest usable code.
  std::unordered_map<char32_t, std::uint32_t> codes;
  auto offer = [&](char32_t ch, std::uint32_t code) {
    const auto [it, inserted] = codes.emplace(ch, code);
    if (!inserted) it->second = std::min(it->second, code);
  };
  auto offer_mapping = [&](std::uint32_t code, std::string_view mapped) {
    const std::optional<char32_t> ch = single_char(mapped);
    if (ch && wanted.contains(*ch) && can_encode(code, *ch)) offer(*ch, code);
  };
  for (const auto& [code, single] : unicode_.singles()) offer_mapping(code, single.text);
  for (const auto& [code, mapped] : unicode_.encoding_text()) offer_mapping(code, mapped);
  for (const BfRange& range : unicode_.ranges()) {
    for (const char32_t ch : wanted) {
      const auto accept = [&](std::uint32_t code) { return can_encode(code, ch); };
      if (const std::optional<std::uint32_t> code = range.code_for(ch, accept)) offer(ch, *code);
    }
  }

  const unsigned width = std::clamp(bytes_per_code_, 1u, 4u);
  base::ByteVec out;
  out.reserve(chars.size() * width);
  for (const char32_t ch : chars) {
    const auto found = codes.find(ch);
    if (found == codes.end()) return std::nullopt;
    for (unsigned i = width; i-- > 0;) {
      out.push_back(static_cast<std::uint8_t>(found->second >> (8 * i)));
    }
  }
  return out;
}

}  // namespace vl::fonts
