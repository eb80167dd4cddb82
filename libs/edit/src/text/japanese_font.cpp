/*
 * Gives text that WinAnsi can't show a font of its own, by writing outlines of a fallback face
 * into the document as a Type 3 font holding just that text's characters. needs_fallback_font
 * tells whether this is wanted; build_japanese_type3_font then picks one face, draws its glyphs
 * and enters the font in the caller's /Font dictionary. The JapaneseFont it returns measures and
 * encodes that same text. Character codes run from 1 in order of first appearance, and the
 * encoding, widths, glyph streams and ToUnicode map all rest on that order.
 */
#include "edit/text/japanese_font.hpp"

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "edit/limits.hpp"
#include "fonts/standard_text.hpp"
#include "names.hpp"
#include "type3_font.hpp"

namespace vl::edit::text {
namespace {

namespace cn = cos::names;
namespace en = edit::detail::names;

// Outlines and advances come in ems and are multiplied by this for the glyph streams; the font's
// /FontMatrix divides by it again, so the two must change together.
constexpr double kUnitsPerEm = 1000;
constexpr int kProcedureDecimals = 4;
// Greek and Cyrillic ink starts this far in and gets twice it as room.
constexpr double kLetterSideBearing = 0.05;

constexpr std::string_view kMissingFaces =
    "this text needs Vellarin's Japanese fallback font, which this build doesn't include (official releases do; "
    "to build it in, set LOOMKIT_FONTS_DIR to a loomkit-fonts checkout)";

std::string number(double v) { return content::format_number(v, kProcedureDecimals); }

bool is_spaced_letter(char32_t c) {
  return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x0400 && c <= 0x052F) || (c >= 0x1F00 && c <= 0x1FFF);
}

cos::Stream plain_stream(std::string_view text) {
  cos::Dictionary dict;
  dict.set(cn::kLength, cos::Object::integer(static_cast<std::int64_t>(text.size())));
  return cos::Stream(std::move(dict), base::ByteVec(text.begin(), text.end()));
}

// Tries VLJp, then VLJp1, VLJp2 and so on, so a fallback font from an earlier edit is not
// overwritten while text still uses it.
std::string free_name(const cos::Dictionary& fonts) {
  std::string name = "VLJp";
  for (int k = 1; fonts.contains_key(cos::KeyView(name)); ++k) name = "VLJp" + std::to_string(k);
  return name;
}

std::string without_spaces(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

// A tab passes whatever winansi_code says of it, so a tab alone never calls for the fallback font.
bool winansi_or_tab(char32_t c) { return c == U'\t' || fonts::winansi_code(c).has_value(); }

bool needs_fallback_font(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (!winansi_or_tab(base::utf8::next_char(text, at))) return true;
  }
  return false;
}

// Reason 0 means there is no face at all and ignores the character; 2 means an outline over the
// complexity bound; other values mean a missing glyph.
Error glyph_failure(int reason, char32_t character) {
  const std::string code = edit::detail::code_point_hex(character);
  switch (reason) {
    case 0: return Error::message(std::string(kMissingFaces));
    case 2: return Error::message("Japanese fallback glyph U+" + code + " is too complex");
    default: return Error::message("no fallback font has a glyph for U+" + code);
  }
}

// Gives nothing as soon as one character has no glyph here, rather than leaving it out; empty text
// gives empty bytes.
std::optional<base::ByteVec> JapaneseFont::encode(std::string_view text) const {
  base::ByteVec out;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    const auto glyph =
        std::find_if(glyphs.begin(), glyphs.end(), [&](const JapaneseGlyph& g) { return g.character == c; });
    if (glyph == glyphs.end()) return std::nullopt;
    out.push_back(glyph->code);
  }
  return out;
}

// Unlike encode, this passes over characters without a glyph. Character spacing is left to the
// caller: glyphs of 1 and 0.6 em at size 10 give 16.
double JapaneseFont::text_width(std::string_view text, double size) const {
  double width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    const auto glyph =
        std::find_if(glyphs.begin(), glyphs.end(), [&](const JapaneseGlyph& g) { return g.character == c; });
    if (glyph != glyphs.end()) width += glyph->width * size;
  }
  return width;
}

const fonts::Face* choose_japanese_face(const std::vector<const fonts::Face*>& faces,
                                        const std::vector<char32_t>& characters) {
  for (const fonts::Face* face : faces) {
    if (std::all_of(characters.begin(), characters.end(),
                    [&](char32_t c) { return fonts::script::glyph_outline(*face, c).ok(); })) {
      return face;
    }
  }
  // No face has all the characters: the first one is still returned, so that drawing with it fails
  // on a particular character and the error can name it. Null means only that there are no faces.
  return faces.empty() ? nullptr : faces.front();
}

std::pair<double, double> fallback_glyph_metrics(char32_t character, const fonts::script::GlyphOutline& outline) {
  const double ink = outline.max.x - outline.min.x;
  if (is_spaced_letter(character) && !outline.contours.empty() && ink > 0 && ink < outline.advance) {
    return {kLetterSideBearing - outline.min.x, ink + 2 * kLetterSideBearing};
  }
  return {0, outline.advance};
}

base::Result<std::pair<std::string, double>, Error> japanese_glyph_procedure(const fonts::Face& face,
                                                                             char32_t character) {
  const auto outline = fonts::script::glyph_outline(face, character);
  if (!outline.ok()) {
    return base::err(glyph_failure(outline.error() == fonts::script::OutlineError::TooComplex ? 2 : 1, character));
  }
  const auto [shift, width] = fallback_glyph_metrics(character, *outline);
  std::array<double, 4> box{0, 0, 0, 0};
  if (!outline->contours.empty()) {
    // Rounded outward so that the box declared to d1 still covers the ink: 203.4 to 701.2 becomes
    // 203 to 702. A glyph without contours keeps the zero box.
    box = {std::floor((outline->min.x + shift) * kUnitsPerEm), std::floor(outline->min.y * kUnitsPerEm),
           std::ceil((outline->max.x + shift) * kUnitsPerEm), std::ceil(outline->max.y * kUnitsPerEm)};
  }
  std::string text = number(width * kUnitsPerEm) + " 0";
  for (const double v : box) text += " " + number(v);
  // d1 declares the advance and box and leaves colour to the text state, so the glyph is painted
  // in the fill colour of the text around it.
  text += " d1\n";
  for (const fonts::script::Contour& contour : outline->contours) {
    for (std::size_t k = 0; k < contour.size(); ++k) {
      // The shift applies to x alone and must match the one used for the box. Points are joined by
      // straight lines.
      text += number((contour[k].x + shift) * kUnitsPerEm) + " " + number(contour[k].y * kUnitsPerEm) +
              (k == 0 ? " m\n" : " l\n");
    }
    if (!contour.empty()) text += "h\n";
  }
  // One fill for all contours together: under the nonzero rule an inner contour wound the other
  // way leaves a hole, which filling each contour by itself would lose.
  text += "f\n";
  return std::pair{std::move(text), width};
}

base::Result<JapaneseFont, Error> build_japanese_type3_font(cos::Document& document, cos::Dictionary& fonts,
                                                            std::string_view text, added::FontFamily family,
                                                            bool bold) {
  const std::vector<const fonts::Face*> faces = fonts::japanese_fallback(family == added::FontFamily::Times, bold);
  std::vector<char32_t> characters;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    // Repeated characters are passed over before the limit is checked, so only distinct ones count
    // towards it.
    if (std::find(characters.begin(), characters.end(), c) != characters.end()) continue;
    if (characters.size() == kMaxJapaneseCharacters) {
      return base::err(Error::message("Japanese replacement has too many unique characters"));
    }
    characters.push_back(c);
  }
  if (characters.empty()) return base::err(Error::message("replacement text is empty"));
  const fonts::Face* face = choose_japanese_face(faces, characters);
  if (face == nullptr) return base::err(glyph_failure(0, characters.front()));

  // Every glyph is drawn before the first object is added, so a refused
  // text leaves the document as it was.
  std::vector<std::pair<std::string, double>> drawn;
  for (const char32_t c : characters) {
    VL_TRY(auto procedure, japanese_glyph_procedure(*face, c));
    drawn.push_back(std::move(procedure));
  }
  JapaneseFont font;
  font.family = face->family();
  // The leading 1 is the code of the first name that follows, and later names count up from there;
  // this has to agree with the i + 1 below.
  cos::Object::Array differences{cos::Object::integer(1)};
  cos::Object::Array widths;
  cos::Dictionary procedures;
  std::vector<std::pair<std::uint8_t, std::string>> unicode;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i];
    // Codes are one byte and start at 1, so kMaxJapaneseCharacters may not exceed 255 or they
    // would wrap and collide.
    const auto code = static_cast<std::uint8_t>(i + 1);
    const std::string name = edit::detail::glyph_name(code);
    VL_TRY(const cos::ObjectId id, document.add_object(plain_stream(drawn[i].first)));
    procedures.set(cos::KeyView(name), cos::Object(id));
    differences.push_back(cos::Object::name(name));
    widths.push_back(cos::Object::real(std::round(drawn[i].second * kUnitsPerEm)));
    std::string utf8;
    base::utf8::append(utf8, c);
    // Lets readers turn the codes back into characters when the text is searched or copied, as the
    // codes themselves mean nothing outside this font.
    unicode.emplace_back(code, edit::detail::utf16_hex(utf8));
    font.glyphs.push_back({c, code, drawn[i].second});
  }
  VL_TRY(const cos::ObjectId to_unicode,
         document.add_object(plain_stream(edit::detail::to_unicode_cmap(unicode, kMaxJapaneseCharacters))));

  cos::Dictionary descriptor;
  descriptor.set(cn::kType, cos::Object::name(cn::kFontDescriptor));
  descriptor.set(cn::kFontName, cos::Object::name(without_spaces(face->family() + "-" + face->style())));
  descriptor.set(en::kFontFamily, cos::Object(cos::PdfString::literal(face->family())));
  const bool mincho = face->family().find("Mincho") != std::string::npos;
  // 4 is the Symbolic flag and 2 the Serif flag, so a Mincho face gets both and other faces
  // Symbolic alone.
  descriptor.set(cn::kFlags, cos::Object::integer(mincho ? 6 : 4));
  descriptor.set(cn::kItalicAngle, cos::Object::integer(0));
  VL_TRY(const cos::ObjectId descriptor_id, document.add_object(std::move(descriptor)));

  cos::Dictionary encoding;
  encoding.set(cn::kType, cos::Object::name(cn::kEncoding));
  encoding.set(cn::kDifferences, std::move(differences));
  const auto integers = [](std::initializer_list<std::int64_t> values) {
    cos::Object::Array out;
    for (const std::int64_t v : values) out.push_back(cos::Object::integer(v));
    return out;
  };
  const double em = 1 / kUnitsPerEm;
  cos::Dictionary dict;
  dict.set(cn::kType, cos::Object::name(cn::kFont));
  dict.set(cn::kSubtype, cos::Object::name(cn::kType3));
  dict.set(cn::kName, cos::Object::name("VLJapanese"));
  dict.set(cn::kFontDescriptor, cos::Object(descriptor_id));
  dict.set(cn::kFontBBox, integers({0, -300, 1000, 1000}));
  dict.set(cn::kFontMatrix,
           cos::Object::Array{cos::Object::real(em), cos::Object::integer(0), cos::Object::integer(0),
                              cos::Object::real(em), cos::Object::integer(0), cos::Object::integer(0)});
  dict.set(cn::kFirstChar, cos::Object::integer(1));
  dict.set(en::kLastChar, cos::Object::integer(static_cast<std::int64_t>(characters.size())));
  dict.set(cn::kWidths, std::move(widths));
  dict.set(cn::kEncoding, std::move(encoding));
  dict.set(cn::kCharProcs, std::move(procedures));
  dict.set(cn::kToUnicode, cos::Object(to_unicode));
  font.resource_name = free_name(fonts);
  // The caller's dictionary changes only here, after every step that can fail; the caller must
  // still store it in the page's resources.
  fonts.set(cos::KeyView(font.resource_name), std::move(dict));
  return font;
}

}  // namespace vl::edit::text
