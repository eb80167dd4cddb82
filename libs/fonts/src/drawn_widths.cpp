/*
 * Works out the widths glyphs are drawn with, from the font's own data, substitute widths and the
 * embedded program. The constructor settles which substitutes apply; the program is loaded at the
 * first request for it and kept. The object holds a pointer to the document, which must outlive
 * it.
 */
#include "fonts/drawn_widths.hpp"

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "fonts/font_program.hpp"

namespace vl::fonts {

bool states_width(const PdfFont& font, std::uint32_t code) {
  if (font.composite()) return true;
  // Wraps to a huge value for a code below first_char, hence the comparison on the next line.
  // First code 32 with three widths covers 32 to 34.
  const std::uint64_t index = std::uint64_t{code} - font.first_char();
  return code >= font.first_char() && index < font.widths().size();
}

DrawnWidths::DrawnWidths(const cos::Document& document, const cos::Dictionary* font,
                         std::shared_ptr<const PdfFont> pdf_font)
    : document_(&document), pdf_font_(std::move(pdf_font)) {
  if (font == nullptr) {
    substitute_ = SubstituteWidths::of_default_font();
    return;
  }
  font_ = *font;
  const cos::Resolved<base::ByteVec> subtype = cos::name(document, *font, cos::names::kSubtype);
  // Type3 glyphs advance by the widths the font states or its estimate.
  type3_ = subtype && base::as_chars(*subtype) == cos::names::kType3;
  if (!type3_) substitute_ = SubstituteWidths::read(document, *font, *pdf_font_);
}

double DrawnWidths::width(std::uint32_t code) {
  // The program is passed as a callback, so it is loaded only if drawn_width asks for it.
  return drawn_width(*pdf_font_, code, substitute_ ? &*substitute_ : nullptr, [this] { return program(); });
}

GlyphSource* DrawnWidths::program() {
  if (program_read_) return source_.get();
  // Set before the load, so that a null result is remembered too and not worked out again.
  program_read_ = true;
  if (type3_ || !font_) return nullptr;
  FontProgram::Parsed parsed = FontProgram::load_parsed(*document_, *font_, pdf_font_);
  source_ = std::make_unique<GlyphSource>(std::move(parsed.program), std::move(parsed.face));
  return source_.get();
}

}  // namespace vl::fonts
