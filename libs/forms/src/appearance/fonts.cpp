// The font that draws field text: a usable font of the form's default
// resources, else a built-in Helvetica.
#include "appearance_detail.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/read_fields.hpp"

namespace vl::forms::appearance::detail {

namespace names = cos::names;

// Measures with the same choice of kind that encode_text makes, so that wrapping and alignment fit
// the codes written. A set cmap selects the CJK branch.
double text_width(const FontKind& kind, std::string_view text, double size) {
  return kind.cmap ? fonts::cjk_text_width(text, size) : fonts::standard_text_width(text, size);
}

base::ByteVec encode_text(const FontKind& kind, std::string_view text) {
  return kind.cmap ? fonts::encode_for_cmap(*kind.cmap, text) : fonts::encode_winansi(text);
}

// Follows /AcroForm, /DR, /Font and the name. A step that finds nothing usable ends in none, and
// text_appearance then keeps its built-in Helvetica.
std::optional<ResourceFont> dr_font(const cos::Document& document, std::string_view name) {
  const cos::Resolved<cos::Dictionary> form = acroform(document);
  if (!form) return std::nullopt;
  const cos::Resolved<cos::Dictionary> dr = cos::dictionary(document, form, names::kDR);
  if (!dr) return std::nullopt;
  const cos::Resolved<cos::Dictionary> fonts_dict = cos::dictionary(document, dr, names::kFont);
  if (!fonts_dict) return std::nullopt;
  const cos::Object* entry = fonts_dict->get(name);
  if (entry == nullptr) return std::nullopt;
  // The entry is resolved just to inspect the font. What is returned is the stored entry itself,
  // so the appearance refers to the font the way the form does.
  const cos::Resolved<cos::Dictionary> font = cos::dictionary(document, cos::Resolved<cos::Object>(fonts_dict, entry));
  if (!font) return std::nullopt;
  const base::ByteVec* subtype = cos::name(document, font, names::kSubtype).get();
  if (subtype == nullptr) return std::nullopt;
  const std::string_view kind = base::as_chars(*subtype);
  // A composite font is usable if its /Encoding is a name that cmap_encoding knows, because
  // encode_text needs that CMap to turn text into codes.
  if (kind == names::kType0) {
    const cos::Resolved<base::ByteVec> encoding = cos::name(document, font, names::kEncoding);
    if (!encoding) return std::nullopt;
    const std::optional<fonts::CmapEncoding> cmap = fonts::cmap_encoding(*encoding);
    if (!cmap) return std::nullopt;
    return ResourceFont{*entry, FontKind{cmap}};
  }
  if (kind == names::kType1 || kind == names::kTrueType || kind == names::kMMType1) {
    const cos::Resolved<base::ByteVec> base = cos::name(document, font, names::kBaseFont);
    // Symbol fonts have no letters at the WinAnsi codes.
    if (base && (base::as_chars(*base) == "ZapfDingbats" || base::as_chars(*base) == "Symbol")) return std::nullopt;
    // An empty FontKind means single-byte text in WinAnsi codes. A font without /BaseFont is
    // accepted as well.
    return ResourceFont{*entry, FontKind{}};
  }
  return std::nullopt;
}

// The encoding is named because encode_text writes WinAnsi codes for simple fonts; under the
// font's built-in encoding, accented letters would come out wrong.
cos::Object standard_font_dict(std::string_view base_font) {
  return cos::Object(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kFont)},
                                                 {names::kSubtype, cos::Object::name(names::kType1)},
                                                 {names::kBaseFont, cos::Object::name(base_font)},
                                                 {names::kEncoding, cos::Object::name(names::kWinAnsiEncoding)}}));
}

}  // namespace vl::forms::appearance::detail
