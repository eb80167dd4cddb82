// The dictionaries that say how a font is drawn: the font itself, or a
// composite font's first descendant, with its descriptor and flags; and the
// query for a face that stands in for the font.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/resolve.hpp"
#include "fonts/font_program.hpp"
#include "fonts/pdf_font.hpp"

namespace vl::fonts::detail {

// The descriptor entries of an embedded program, in the order they are read.
inline constexpr std::array<std::string_view, 3> kProgramKeys = {cos::names::kFontFile, cos::names::kFontFile2,
                                                                 cos::names::kFontFile3};

struct FontDictionaries {
  // The dictionary with the descriptor and CID entries; empty for a simple
  // font, which holds them itself.
  cos::Resolved<cos::Dictionary> cid_font;
  cos::Resolved<cos::Dictionary> descriptor;
  std::uint32_t flags = 0;  // the descriptor's /Flags

  // pdf_font: PdfFont::load of this very font.
  static FontDictionaries find(const cos::Document& document, const cos::Dictionary& font, const PdfFont& pdf_font);
  FontQuery query(const cos::Document& document, const PdfFont& pdf_font) const;
  // The descriptor holds a program stream (whether it can be read or not).
  bool embeds_program(const cos::Document& document) const;
  // The Symbolic flag set and the Nonsymbolic flag clear.
  bool symbolic() const;
};

}  // namespace vl::fonts::detail
