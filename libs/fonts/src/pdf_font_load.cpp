// Reading a font dictionary into a PdfFont.
#include <array>
#include <cmath>
#include <limits>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "cid_unicode.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "font_values.hpp"
#include "fonts/pdf_font.hpp"
#include "fonts/simple_encoding.hpp"
#include "width_array.hpp"

namespace vl::fonts {

namespace names = cos::names;

namespace {

// Descriptor flag bits (ISO 32000-1, 9.8.2).
constexpr std::uint32_t kItalicFlag = 0x40;
constexpr std::uint32_t kForceBoldFlag = 0x40000;
// Descriptor metrics in em: an ascent at or below kMinAscent or a descent
// at or above kMaxDescent is unusable and gives the standard value; larger
// ones are capped.
constexpr double kMinAscent = 0.3;
constexpr double kMaxAscent = 1.5;
constexpr double kMaxDescent = -0.05;
constexpr double kMinDescent = -0.6;
constexpr double kDefaultAscent = 0.9;
constexpr double kDefaultDescent = -0.25;

// /Flags as 32 bits: saturated to 64 bits first (NaN gives 0), then 0 when
// the value does not fit.
std::uint32_t descriptor_flags(double flags) {
  // NaN would fail both comparisons below and reach the cast, which is undefined for it.
  if (std::isnan(flags)) return 0;
  // As a double this literal rounds to 2^63, one above the largest int64, hence >= in the test:
  // the cast below only sees values that fit.
  constexpr double kMaxI64 = 9223372036854775807.0;
  std::int64_t value = 0;
  if (flags >= kMaxI64) {
    value = std::numeric_limits<std::int64_t>::max();
  } else if (flags <= -kMaxI64) {
    value = std::numeric_limits<std::int64_t>::min();
  } else {
    value = static_cast<std::int64_t>(flags);
  }
  if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(value);
}

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (const std::string_view word : words) {
    if (text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// (bold, italic) by the style words of a font name, after its subset tag.
std::pair<bool, bool> style_from_name(std::string_view base_font) {
  // Lowercased once, so the word lists here must stay in lower case.
  const std::string lower = base::ascii_lower(base_font);
  std::string_view style = lower;
  // Cuts at the first plus sign, whatever precedes it, so letters of a tag cannot pass for a style
  // word. "ABCDEF+Arial-BoldItalic" leaves "arial-bolditalic" and gives (true, true).
  if (const std::size_t plus = style.find('+'); plus != std::string_view::npos) {
    style = style.substr(plus + 1);
  }
  return {contains_any(style, {"bold", "black", "heavy", "semibold", "demi"}),
          contains_any(style, {"italic", "oblique", "slanted"})};
}

// Six capital letters and a plus sign in front of the name proper.
bool has_subset_tag(std::string_view name) {
  // The size test comes first so that name[6] exists, and it demands at least one character after
  // the plus sign: "ABCDEF+" alone is no tagged name.
  if (name.size() <= 7 || name[6] != '+') return false;
  for (std::size_t i = 0; i < 6; ++i) {
    if (name[i] < 'A' || name[i] > 'Z') return false;
  }
  return true;
}

// Matches substrings, first hit wins, so "TimesNewRoman" is Serif. Names without a known word, the
// empty one included, count as Sans.
WidthClass width_class_from_name(std::string_view base_font) {
  const std::string lower = base::ascii_lower(base_font);
  if (contains_any(lower, {"courier"})) return WidthClass::Mono;
  if (contains_any(lower, {"times"})) return WidthClass::Serif;
  if (contains_any(lower, {"symbol", "dingbats"})) return WidthClass::Symbolic;
  return WidthClass::Sans;
}

// A missing name becomes an empty string.
std::string name_text(const base::ByteVec* name) { return name ? base::utf8::lossy(*name) : std::string(); }

// The length is taken from low alone, so both lists must have the same number of bytes; in_range
// rejects everything if high is shorter.
CodeSpaceRange code_range(std::initializer_list<std::uint8_t> low, std::initializer_list<std::uint8_t> high) {
  return CodeSpaceRange{base::ByteVec(low), base::ByteVec(high), low.size()};
}

// How string bytes split into codes under a Unicode CMap: the code space
// ranges the predefined CMaps of each form declare, shorter codes first.
CodeSpace unicode_code_space(CmapEncoding form) {
  switch (form) {
    case CmapEncoding::Ucs2: return CodeSpace{CodeSpace::Kind::TwoByte, {}};
    case CmapEncoding::Utf16:
      // The two-byte ranges leave out lead bytes D8 to DF, so a surrogate pair can only match the
      // four-byte range: D8 3D DE 00 is read as the single code 0xD83DDE00.
      return CodeSpace{CodeSpace::Kind::Ranges,
                       {code_range({0x00, 0x00}, {0xD7, 0xFF}), code_range({0xE0, 0x00}, {0xFF, 0xFF}),
                        code_range({0xD8, 0x00, 0xDC, 0x00}, {0xDB, 0xFF, 0xDF, 0xFF})}};
    case CmapEncoding::Utf8:
      // The lead bytes of these ranges do not overlap, so at most one range matches: E2 82 AC
      // becomes the code 0xE282AC. A stray 0x80 matches none, and char_codes then skips one byte,
      // the length of the first range.
      return CodeSpace{CodeSpace::Kind::Ranges,
                       {code_range({0x00}, {0x7F}), code_range({0xC2, 0x80}, {0xDF, 0xBF}),
                        code_range({0xE0, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}),
                        code_range({0xF0, 0x80, 0x80, 0x80}, {0xF4, 0xBF, 0xBF, 0xBF})}};
    case CmapEncoding::Utf32:
      return CodeSpace{CodeSpace::Kind::Ranges, {code_range({0x00, 0x00, 0x00, 0x00}, {0x00, 0x10, 0xFF, 0xFF})}};
  }
  return CodeSpace{CodeSpace::Kind::TwoByte, {}};
}

}  // namespace

// The order matters: read_dictionary settles the composite flag, code space, width and CID tables
// and the descriptor's style, all of which the steps after it read or extend.
PdfFont PdfFont::load(const cos::Document& document, const cos::Dictionary& font) {
  PdfFont result = default_font();
  const std::string subtype = result.read_dictionary(document, font);

  const cos::Resolved<base::ByteVec> base_name = cos::name(document, font, names::kBaseFont);
  // Replaces the default "Helvetica" even when /BaseFont is missing; the name is then empty unless
  // a Type3 descriptor supplies one below.
  result.base_font_ = name_text(base_name.get());
  if (!base_name && subtype == names::kType3) {
    if (const auto descriptor = detail::font_dictionary(document, font, names::kFontDescriptor)) {
      result.base_font_ = name_text(cos::name(document, descriptor, names::kFontName).get());
    }
  }
  result.subset_ = has_subset_tag(result.base_font_);
  const auto [bold, italic] = style_from_name(result.base_font_);
  // The name can only add a style to what read_descriptor found: "Arial-Bold" is bold even if the
  // flags and weight do not say so.
  result.bold_ = result.bold_ || bold;
  result.italic_ = result.italic_ || italic;

  switch (result.code_space_.kind) {
    case CodeSpace::Kind::OneByte: result.bytes_per_code_ = 1; break;
    case CodeSpace::Kind::TwoByte: result.bytes_per_code_ = 2; break;
    case CodeSpace::Kind::Ranges:
      result.bytes_per_code_ = static_cast<unsigned>(
          std::min<std::size_t>(result.code_space_.ranges.back().length, std::numeric_limits<unsigned>::max()));
      break;
  }
  // Replaces the ASCII table that default_font put in place.
  result.unicode_ = read_encoding(document, font, result.composite_);
  // Once the font brings its own singles or ranges, to_unicode must not fall back on the CID
  // collection table for codes they leave out.
  if (!result.unicode_.singles().empty() || !result.unicode_.ranges().empty()) result.cid_unicode_ = nullptr;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
  // The index answers with positions in this list, which char_width uses on width_ranges_
  // directly. Neither width_ranges_ nor cid_ranges_ may be reordered or changed after its index is
  // built.
  for (const WidthRange& range : result.width_ranges_) spans.emplace_back(range.first_cid, range.last_cid);
  result.width_index_ = RangeIndex(spans);
  spans.clear();
  for (const CidRange& range : result.cid_ranges_) spans.emplace_back(range.first_code, range.last_code);
  result.cid_index_ = RangeIndex(spans);
  return result;
}

// Returns the subtype, taken as Type1 when missing. The chosen reader hands back the descriptor,
// which is evaluated last so that its ascent and descent can replace those derived from a Type3
// font box.
std::string PdfFont::read_dictionary(const cos::Document& document, const cos::Dictionary& font) {
  // None switches the name-based width estimates off; only read_simple turns them on again.
  width_class_ = WidthClass::None;
  const cos::Resolved<base::ByteVec> subtype_name = cos::name(document, font, names::kSubtype);
  const std::string subtype = subtype_name ? name_text(subtype_name.get()) : std::string(names::kType1);

  cos::Resolved<cos::Dictionary> descriptor;
  if (subtype == names::kType0) {
    read_composite(document, font, descriptor);
  } else {
    read_simple(document, font, subtype, descriptor);
  }
  if (descriptor) read_descriptor(document, *descriptor, subtype == names::kType3);
  return subtype;
}

void PdfFont::read_composite(const cos::Document& document, const cos::Dictionary& font,
                             cos::Resolved<cos::Dictionary>& descriptor) {
  composite_ = true;
  // Applies when the descendant font has no /DW.
  default_width_ = 1000;
  code_space_ = CodeSpace{CodeSpace::Kind::TwoByte, {}};

  // Codes select CIDs exactly through the identity CMaps and an embedded
  // one; other predefined CMaps are not read, so their CIDs are unknown.
  // The Unicode ones give the text itself.
  bool exact_cids = false;
  if (const cos::Resolved<base::ByteVec> name = cos::name(document, font, names::kEncoding)) {
    const std::string_view text = base::as_chars(*name);
    exact_cids = text == "Identity-H" || text == "Identity-V";
    unicode_cmap_ = unicode_cmap_form(text);
    // These code spaces replace the two-byte default; a name that is no Unicode CMap keeps it.
    if (unicode_cmap_) code_space_ = unicode_code_space(*unicode_cmap_);
  }
  if (const auto encoding = cos::stream(document, font, names::kEncoding)) {
    exact_cids = true;
    if (auto data = encoding->decoded_content(); data.ok()) {
      cmap::EncodingCMap cmap = cmap::read_encoding_cmap(*data);
      // An empty list must not be taken over: char_codes calls front() and load calls back() on
      // the ranges. The code space set before stays in force instead.
      if (!cmap.code_space_ranges.empty()) {
        code_space_ = CodeSpace{CodeSpace::Kind::Ranges, std::move(cmap.code_space_ranges)};
      }
      cid_ranges_ = std::move(cmap.cid_ranges);
    }
  }

  const auto descendants = cos::array(document, font, names::kDescendantFonts);
  // Without a descendant font the descriptor stays empty, so read_dictionary skips
  // read_descriptor, and every CID has the default width.
  if (!descendants || descendants->empty()) return;
  const cos::Resolved<cos::Dictionary> cid_font =
      detail::font_dictionary(document, cos::Resolved<cos::Object>(descendants, &descendants->front()));
  if (!cid_font) return;

  if (const std::optional<double> dw = cos::number(document, cid_font, names::kDW)) {
    default_width_ = *dw;
  }
  if (const auto w = cos::array(document, cid_font, names::kW)) {
    detail::read_width_array(document, *w, cid_widths_, width_ranges_);
  }
  descriptor = detail::font_dictionary(document, cid_font, names::kFontDescriptor);
  // The collection table is looked up by CID. Under a predefined CMap that is not read,
  // code_to_cid returns the bare code, and the lookup would yield wrong characters, hence the
  // exact_cids condition.
  if (const auto info = detail::font_dictionary(document, cid_font, names::kCIDSystemInfo); info && exact_cids) {
    cid_unicode_ = detail::cid_unicode_table(detail::string_text(document, *info, names::kRegistry),
                                             detail::string_text(document, *info, names::kOrdering));
  }
}

void PdfFont::read_simple(const cos::Document& document, const cos::Dictionary& font, std::string_view subtype,
                          cos::Resolved<cos::Dictionary>& descriptor) {
  // The code that widths_[0] belongs to: with /FirstChar 32, code 65 reads widths_[33].
  first_char_ = detail::clamp_u32(cos::number(document, font, names::kFirstChar).value_or(0));
  widths_ = detail::numbers(document, font, names::kWidths);
  descriptor = detail::font_dictionary(document, font, names::kFontDescriptor);
  // Used by estimated_width for codes outside /Widths while the width class is None.
  default_width_ = descriptor ? cos::number(document, descriptor, names::kMissingWidth).value_or(0) : 0;

  if (subtype == names::kType3) {
    const std::vector<double> matrix = detail::numbers(document, font, names::kFontMatrix);
    // Without a full matrix the scale, ascent and descent keep their earlier values.
    if (matrix.size() != 6) return;
    // Type3 widths are in the font's own glyph space: with 0.01 here, a width of 50 measures 0.5
    // em.
    scale_ = matrix[0];
    const std::vector<double> bbox = detail::numbers(document, font, names::kFontBBox);
    if (bbox.size() == 4 && matrix[3] != 0) {
      // The box's top and bottom times the vertical scale: 750 and -200 at 0.001 give 0.75 and
      // -0.2. An all-zero box still yields a line of usable height, 0.5 and -0.1.
      ascent_ = std::max(bbox[3] * matrix[3], 0.5);
      descent_ = std::min(bbox[1] * matrix[3], -0.1);
    }
    // Leaves before the estimate below, so a Type3 font without /Widths falls back on
    // default_width_.
    return;
  }
  if (widths_.empty()) {
    width_class_ = width_class_from_name(name_text(cos::name(document, font, names::kBaseFont).get()));
  }
}

void PdfFont::read_descriptor(const cos::Document& document, const cos::Dictionary& descriptor, bool type3) {
  const std::uint32_t flags = descriptor_flags(cos::number(document, descriptor, names::kFlags).value_or(0));
  const double angle = cos::number(document, descriptor, names::kItalicAngle).value_or(0);
  const double weight = cos::number(document, descriptor, names::kFontWeight).value_or(0);
  // Assigned rather than combined, so this has to run before load adds the style words of the
  // name.
  italic_ = (flags & kItalicFlag) != 0 || std::abs(angle) > 0.1;
  bold_ = (flags & kForceBoldFlag) != 0 || weight >= 600;

  const std::optional<double> ascent = cos::number(document, descriptor, names::kAscent);
  // A Type3 font without this entry keeps the ascent from its box; other fonts go on with 0, which
  // gives the default.
  if (ascent || !type3) {
    const double a = ascent.value_or(0) / 1000;
    // 750 gives 0.75, 2000 is capped at 1.5, and 200 is too small and gives 0.9.
    ascent_ = a > kMinAscent ? std::min(a, kMaxAscent) : kDefaultAscent;
  }
  const std::optional<double> descent = cos::number(document, descriptor, names::kDescent);
  if (descent || !type3) {
    const double d = descent.value_or(0) / 1000;
    // -200 gives -0.2, -900 is capped at -0.6, and a positive 212 is rejected and gives -0.25.
    descent_ = d < kMaxDescent ? std::max(d, kMinDescent) : kDefaultDescent;
  }
}

}  // namespace vl::fonts
