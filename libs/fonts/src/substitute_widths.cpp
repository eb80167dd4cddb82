// The glyph choice follows FontProgram's for Type 1 stand-ins (by name, by
// the name's character, then by the built-in encoding unless /Differences
// named the glyph), over metrics instead of the face.
#include "fonts/substitute_widths.hpp"

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "font_dictionaries.hpp"
#include "glyph_tables.hpp"
#include "simple_glyph_map.hpp"
#include "standard_metrics.hpp"
#include "substitute_faces.hpp"

namespace vl::fonts {

namespace {

// Turns a failed lookup into an empty result, so that glyph_width can chain its attempts.
std::optional<double> found(const auto& map, const auto& key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// A name missing from by_name gets a second chance through its character, which covers a glyph
// known to the metrics under another name. A code that /Differences gave an unknown name has no
// width: by_code would answer for the glyph the face itself has at that code, which the document
// replaced.
std::optional<double> glyph_width(const detail::FaceMetrics& metrics, std::uint32_t code, std::string_view name,
                                  bool from_differences) {
  if (!name.empty()) {
    if (auto width = found(metrics.by_name, name)) return width;
    if (const std::optional<char32_t> ch = detail::glyph_name_unicode(name)) {
      if (auto width = found(metrics.by_char, *ch)) return width;
    }
  }
  if (from_differences || code >= metrics.by_code.size()) return std::nullopt;
  return metrics.by_code[code];
}

// The stem the built-in choice takes for the query, with its fallback.
const detail::FaceMetrics* stand_in_metrics(const FontQuery& query) {
  // Mirrors the URW part of resolve_builtin_font, so the widths belong to the face that is drawn.
  std::string_view stem = detail::urw_stem(detail::choose_urw(query));
  if (!detail::standard_face(stem)) stem = "NimbusSans-Regular";
  return detail::standard_metrics(stem);
}

}  // namespace

std::optional<SubstituteWidths> SubstituteWidths::read(const cos::Document& document, const cos::Dictionary& font,
                                                       const PdfFont& pdf_font) {
  if (pdf_font.composite()) return std::nullopt;
  const cos::Resolved<base::ByteVec> subtype = cos::name(document, font, cos::names::kSubtype);
  if (subtype && base::as_chars(*subtype) == cos::names::kType3) return std::nullopt;
  const detail::FontDictionaries dicts = detail::FontDictionaries::find(document, font, pdf_font);
  if (dicts.embeds_program(document)) return std::nullopt;
  const FontQuery query = dicts.query(document, pdf_font);
  const detail::FaceMetrics* metrics = stand_in_metrics(query);
  if (!metrics) return std::nullopt;
  // Must come from the same query as the metrics: the symbol families keep their own encoding, and
  // standard names imposed on them would select the wrong glyphs.
  const bool implicit_standard = detail::reads_standard_encoding(detail::choose_urw(query).family);
  const detail::CodeNames names = detail::code_names(document, font, implicit_standard);
  SubstituteWidths out;
  for (std::uint32_t code = 0; code < out.widths_.size(); ++code) {
    // A code encoded as .notdef keeps its initial entry; without this test glyph_width could fall
    // through to by_code and report a width for it.
    if (names.names[code] == ".notdef") continue;
    out.widths_[code] = glyph_width(*metrics, code, names.names[code], names.from_differences[code]);
  }
  return out;
}

std::optional<SubstituteWidths> SubstituteWidths::of_default_font() {
  FontQuery query;
  query.name = "Helvetica";
  const detail::FaceMetrics* metrics = stand_in_metrics(query);
  if (!metrics) return std::nullopt;
  // Printable ASCII by its standard names, other codes through the built-in
  // encoding.
  SubstituteWidths out;
  for (std::uint32_t code = 0; code < out.widths_.size(); ++code) {
    // Codes 32 to 126 are named. Passing false for from_differences lets a named code still fall
    // back to by_code when the metrics lack its name.
    const bool named = code >= 32 && code < 127;
    out.widths_[code] = glyph_width(*metrics, code, named ? detail::kStandardEncodingNames[code] : "", false);
  }
  return out;
}

// Empty both for a code beyond the table and for one without a known width; the caller cannot tell
// the two apart.
std::optional<double> SubstituteWidths::advance(std::uint32_t code) const {
  if (code >= widths_.size()) return std::nullopt;
  return widths_[code];
}

}  // namespace vl::fonts
