// fonts::DrawnWidths: the advance of each code of a font as the renderer
// draws it: the width the font states, else the metrics of the face that
// stands in for an unembedded simple font (the standard fonts without
// /Widths among them), else the embedded program's own advance, else the
// dictionary's estimate. Whatever must land where the page shows text
// (glyphs cut out of a run, the rest kept in place) measures with this.
//
// The program is read on the first code that needs it. Not for concurrent
// use: make one per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "fonts/glyph_source.hpp"
#include "fonts/pdf_font.hpp"
#include "fonts/substitute_widths.hpp"

namespace vl::fonts {

// Whether the font states the code's advance: composite fonts always do
// (their default width included), simple fonts through /Widths.
bool states_width(const PdfFont& font, std::uint32_t code);

// The drawn advance in em, the order above; program() gives the font's
// glyphs, loaded on its first call, or null when there are none.
template <typename LoadProgram>
double drawn_width(const PdfFont& font, std::uint32_t code, const SubstituteWidths* substitute, LoadProgram&& program) {
  if (states_width(font, code)) return font.char_width(code);
  std::optional<double> own;
  if (substitute != nullptr) {
    own = substitute->advance(code);
  } else if (GlyphSource* glyphs = program()) {
    own = glyphs->advance(code);
  }
  return own ? *own / 1000 : font.char_width(code);
}

class DrawnWidths {
 public:
  // font: the font dictionary, kept as a copy for the program read later;
  // null for the default font. The document is kept by reference and must
  // outlive this.
  DrawnWidths(const cos::Document& document, const cos::Dictionary* font, std::shared_ptr<const PdfFont> pdf_font);

  const PdfFont& pdf() const { return *pdf_font_; }
  // Advance of the code in em (multiply by the font size).
  double width(std::uint32_t code);

 private:
  GlyphSource* program();

  const cos::Document* document_;
  std::optional<cos::Dictionary> font_;
  std::shared_ptr<const PdfFont> pdf_font_;
  bool type3_ = false;
  std::optional<SubstituteWidths> substitute_;
  bool program_read_ = false;
  std::unique_ptr<GlyphSource> source_;
};

}  // namespace vl::fonts
