/*
 * Decodes character codes of the predefined CMaps whose codes are themselves Unicode text.
 * unicode_cmap_form reads the encoding form from the CMap's name, and unicode_cmap_char uses that
 * form to turn a code and its byte length into a character, with no mapping table involved.
 */
#include "fonts/unicode_cmap.hpp"

#include <string>
#include <utility>

#include "base/utf8.hpp"

namespace vl::fonts {

namespace {

// Rejects surrogates and values above 0x10FFFF, so callers never get a char32_t that is not a
// character.
std::optional<char32_t> scalar(std::uint32_t value) {
  if (!base::utf8::is_scalar_value(value)) return std::nullopt;
  return static_cast<char32_t>(value);
}

// The UTF-8 sequence of length bytes packed high first into code.
std::optional<char32_t> utf8_char(std::uint32_t code, std::size_t length) {
  if (length == 0 || length > 4) return std::nullopt;
  std::string bytes;
  // Unpacks the highest byte first: 0xE38182 with length 3 becomes E3 81 82, which reads as
  // U+3042.
  for (std::size_t i = length; i-- > 0;) bytes.push_back(static_cast<char>((code >> (8 * i)) & 0xFF));
  const base::utf8::Char read = base::utf8::read(bytes, 0);
  // The sequence must use up the whole code: 0x4142 with length 2 reads as "A" of length 1 and is
  // refused.
  if (!read.valid || read.length != length) return std::nullopt;
  return read.value;
}

}  // namespace

// Names that carry no form, such as "UniJIS-H", give nothing. The closing hyphen of a form may be
// the one that starts "-H" or "-V".
std::optional<CmapEncoding> unicode_cmap_form(std::string_view name) {
  if (!base::utf8::is_valid(name) || !name.starts_with("Uni") || !(name.ends_with("-H") || name.ends_with("-V")))
    return std::nullopt;
  // The form stands between hyphens: UniJIS-UCS2-HW-H, UniGB-UTF16-V.
  constexpr std::pair<std::string_view, CmapEncoding> kForms[] = {{"-UCS2-", CmapEncoding::Ucs2},
                                                                  {"-UTF16-", CmapEncoding::Utf16},
                                                                  {"-UTF8-", CmapEncoding::Utf8},
                                                                  {"-UTF32-", CmapEncoding::Utf32}};
  for (const auto& [part, form] : kForms) {
    if (name.find(part) != std::string_view::npos) return form;
  }
  return std::nullopt;
}

std::optional<char32_t> unicode_cmap_char(CmapEncoding form, std::uint32_t code, std::size_t length) {
  switch (form) {
    case CmapEncoding::Ucs2: return length == 2 ? scalar(code) : std::nullopt;
    case CmapEncoding::Utf16: {
      // Two bytes are one unit; half of a surrogate pair is refused by scalar.
      if (length == 2) return scalar(code);
      const std::uint32_t high = code >> 16;
      const std::uint32_t low = code & 0xFFFF;
      if (length != 4 || high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each half gives ten bits: 0xD840DC0B is 0x10000 + (0x40 << 10) + 0x0B, or U+2000B. The
      // range checks above keep the result at or below 0x10FFFF.
      return static_cast<char32_t>(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
    }
    case CmapEncoding::Utf8: return utf8_char(code, length);
    case CmapEncoding::Utf32: return length == 4 ? scalar(code) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace vl::fonts
