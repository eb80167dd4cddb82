// PdfFont measuring: codes of a string, CIDs, widths and glyph presence.
#include "fonts/pdf_font.hpp"

#include <algorithm>
#include <limits>

#include "base/utf8.hpp"
#include "fonts/cmap.hpp"
#include "fonts/standard_text.hpp"

namespace vl::fonts {

namespace {

// Estimated widths (em) of simple fonts without /Widths.
constexpr double kMonoWidth = 0.6;
constexpr double kSymbolicWidth = 0.75;
// Applied to the sans estimate: 0.5 em becomes 0.46 em.
constexpr double kSerifFactor = 0.92;

// Whether bytes at the start of data fall within the range byte by byte.
bool in_range(const CodeSpaceRange& range, base::ByteSpan data) {
  // Also guards the indexing below: a range whose bounds are shorter than its length matches
  // nothing.
  if (data.size() < range.length || range.low.size() < range.length || range.high.size() < range.length) {
    return false;
  }
  for (std::size_t i = 0; i < range.length; ++i) {
    // Each byte is tested on its own, not as part of one number. With low 81 40 and high 9F FC,
    // the bytes 82 30 fall outside because 0x30 < 0x40, although 0x8230 lies between 0x8140 and
    // 0x9FFC.
    if (data[i] < range.low[i] || data[i] > range.high[i]) return false;
  }
  return true;
}

// The character measured for a code without a width: the one of the same
// number, or "n" for controls and values that are no character.
char32_t measured_char(std::uint32_t code) {
  const bool control = code <= 0x1F || (code >= 0x7F && code <= 0x9F);
  if (control || !base::utf8::is_scalar_value(code)) return U'n';
  return static_cast<char32_t>(code);
}

}  // namespace

// Maps codes 32 to 127 to the character of the same number. PdfFont::load starts from this font
// and overwrites what the dictionary settles.
PdfFont PdfFont::default_font() {
  PdfFont font;
  font.base_font_ = "Helvetica";
  for (std::uint32_t code = 32; code <= 127; ++code) {
    font.unicode_.set_encoding_text(code, std::string(1, static_cast<char>(code)));
  }
  return font;
}

std::vector<CharCode> PdfFont::char_codes(base::ByteSpan bytes) const {
  std::vector<CharCode> codes;
  std::size_t p = 0;
  while (p < bytes.size()) {
    const base::ByteSpan rest = bytes.subspan(p);
    std::size_t n = 1;
    switch (code_space_.kind) {
      case CodeSpace::Kind::OneByte: n = 1; break;
      case CodeSpace::Kind::TwoByte: n = 2; break;
      case CodeSpace::Kind::Ranges: {
        const auto match = std::find_if(code_space_.ranges.begin(), code_space_.ranges.end(),
                                        [&](const CodeSpaceRange& r) { return in_range(r, rest); });
        // The first matching range in list order wins. Bytes that match none are consumed by the
        // length of the first range, so the list must not be empty under Kind::Ranges.
        n = match != code_space_.ranges.end() ? match->length : code_space_.ranges.front().length;
        break;
      }
    }
    // A code cut off by the end of the string is shortened to the bytes left: 3 bytes under
    // TwoByte give codes of 2 and 1 bytes. The minimum of 1 keeps the loop advancing even for a
    // range of length 0.
    n = std::max<std::size_t>(std::min(n, rest.size()), 1);
    codes.push_back({cmap::code_value(rest.first(n)), n});
    p += n;
  }
  return codes;
}

// Without CID ranges the code is its own CID; with them, an uncovered code gives CID 0. A range
// from code 0x100 with first CID 500 turns code 0x105 into 505.
std::uint32_t PdfFont::code_to_cid(std::uint32_t code) const {
  if (cid_ranges_.empty()) return code;
  const std::optional<std::size_t> found = cid_index_.find(code);
  if (!found) return 0;
  const CidRange& range = cid_ranges_[*found];
  // Added in 64 bits so that a large first_cid saturates below instead of wrapping to a small CID.
  const std::uint64_t cid = std::uint64_t{range.first_cid} + (code - range.first_code);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(cid, std::numeric_limits<std::uint32_t>::max()));
}

// Null means that /Widths has no entry for the code, which callers must tell apart from an entry
// of 0.
const double* PdfFont::simple_width(std::uint32_t code) const {
  if (code < first_char_) return nullptr;
  const std::uint64_t index = code - first_char_;
  return index < widths_.size() ? &widths_[index] : nullptr;
}

double PdfFont::estimated_width(std::uint32_t code) const {
  switch (width_class_) {
    case WidthClass::Mono: return kMonoWidth;
    case WidthClass::Symbolic: return kSymbolicWidth;
    case WidthClass::Sans:
    case WidthClass::Serif: {
      const double width = standard_text_width(base::utf8::encode(measured_char(code)), 1);
      return width_class_ == WidthClass::Serif ? width * kSerifFactor : width;
    }
    case WidthClass::None: break;
  }
  // Only this width is in glyph units and needs scale_; the estimates above are already in em.
  return default_width_ * scale_;
}

double PdfFont::char_width(std::uint32_t code) const {
  if (composite_) {
    const std::uint32_t cid = code_to_cid(code);
    // A width given for a single CID takes precedence over a range that covers it.
    if (const auto found = cid_widths_.find(cid); found != cid_widths_.end()) {
      return found->second * scale_;
    }
    if (const std::optional<std::size_t> range = width_index_.find(cid)) return width_ranges_[*range].width * scale_;
    return default_width_ * scale_;
  }
  if (const double* width = simple_width(code)) return *width * scale_;
  return estimated_width(code);
}

bool PdfFont::is_word_space(std::uint32_t code, std::size_t length) { return code == 32 && length == 1; }

bool PdfFont::has_glyph(std::uint32_t code) const {
  if (composite_) {
    const std::uint32_t cid = code_to_cid(code);
    if (cid_widths_.contains(cid)) return true;
    // A CID without a width entry is presumed present in a full font, but absent from a subset.
    return width_index_.find(cid).has_value() || !subset_;
  }
  // A zero width counts as no glyph, except for code 32. Codes outside a non-empty /Widths have
  // none either.
  if (const double* width = simple_width(code)) return *width > 0 || code == 32;
  return widths_.empty() && !subset_;
}

}  // namespace vl::fonts
