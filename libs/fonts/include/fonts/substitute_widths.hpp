// fonts::SubstituteWidths: the advances of the face that stands in for an
// unembedded simple font, read from the face's built-in metrics: each code
// selects the glyph FontProgram would draw it with, yet no program is
// loaded. Text measures with these where the font states no width.
//
// Immutable once read; safe on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "fonts/pdf_font.hpp"

namespace vl::fonts {

class SubstituteWidths {
 public:
  // pdf_font: PdfFont::load of this very font. None for Type3 and
  // composite fonts, fonts that embed a program and stand-ins whose metrics
  // the build lacks: their advances come from a program.
  static std::optional<SubstituteWidths> read(const cos::Document& document, const cos::Dictionary& font,
                                              const PdfFont& pdf_font);
  // The stand-in of PdfFont::default_font.
  static std::optional<SubstituteWidths> of_default_font();

  // The advance of the code's glyph in 1000 units per em; none when the
  // code selects no glyph.
  std::optional<double> advance(std::uint32_t code) const;

 private:
  SubstituteWidths() = default;

  std::array<std::optional<double>, 256> widths_;
};

}  // namespace vl::fonts
