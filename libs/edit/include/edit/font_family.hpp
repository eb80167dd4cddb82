// The standard fonts that added text and text editing draw with: three
// families, each with bold and italic faces, named as the standard-14
// base fonts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cos/dictionary.hpp"

namespace vl::edit::added {

enum class FontFamily : std::uint8_t { Helvetica = 0, Times = 1, Courier = 2 };

// "Helvetica", "Times", "Courier": what the editing panels show.
std::string_view name(FontFamily family);

// The standard-14 base font of the face ("Times-BoldItalic").
std::string_view base_font_name(FontFamily family, bool bold, bool italic);

struct FontFace {
  FontFamily family = FontFamily::Helvetica;
  bool bold = false;
  bool italic = false;
  bool operator==(const FontFace&) const = default;
};

// The nearest face of any font name: Times or Courier by the name's
// beginning, else Helvetica; bold when it holds "Bold", italic when it
// holds "Italic" or "Oblique". Every base_font_name reads back as itself.
FontFace parse_base_font(std::string_view name);

// The page resource name of a face: "VLF" and the base font name without
// hyphens (VLFTimesBoldItalic).
std::string font_resource_name(FontFamily family, bool bold, bool italic);

// The direct dictionary of a standard font in WinAnsiEncoding: /Type
// /Font, /Subtype /Type1, /BaseFont, /Encoding.
cos::Dictionary type1_font(std::string_view base_font);

}  // namespace vl::edit::added
