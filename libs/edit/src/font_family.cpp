/*
 * Turns a font family with bold and italic flags into a PDF base font name, and reads such a name
 * back into a face. The lookup in base_font_name is the one place that picks a table entry;
 * font_resource_name builds on it, so both follow the same family and style. type1_font wraps a
 * given base font name in a WinAnsi-encoded Type 1 dictionary.
 */
#include "edit/font_family.hpp"

#include <algorithm>
#include <array>

#include "cos/names.hpp"

namespace vl::edit::added {
namespace {

// By family, then regular, bold, italic, bold italic.
constexpr std::array<std::array<std::string_view, 4>, 3> kBaseFonts{{
    {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
}};

}  // namespace

std::string_view name(FontFamily family) {
  switch (family) {
    case FontFamily::Times: return "Times";
    case FontFamily::Courier: return "Courier";
    case FontFamily::Helvetica: break;
  }
  return "Helvetica";
}

std::string_view base_font_name(FontFamily family, bool bold, bool italic) {
  // The enumerator values must follow the row order of the table. A value past the end is clamped
  // to the last row, Courier.
  const std::size_t row = std::min<std::size_t>(static_cast<std::size_t>(family), kBaseFonts.size() - 1);
  // Bold adds 1 and italic adds 2, so bold italic picks column 3.
  return kBaseFonts[row][(bold ? 1 : 0) + (italic ? 2 : 0)];
}

FontFace parse_base_font(std::string_view name) {
  FontFace face;
  if (name.starts_with("Times")) {
    face.family = FontFamily::Times;
  } else if (name.starts_with("Courier")) {
    face.family = FontFamily::Courier;
  }
  face.bold = name.find("Bold") != std::string_view::npos;
  face.italic = name.find("Italic") != std::string_view::npos || name.find("Oblique") != std::string_view::npos;
  return face;
}

// Hyphens are dropped, so Times with bold gives VLFTimesBold.
std::string font_resource_name(FontFamily family, bool bold, bool italic) {
  std::string out = "VLF";
  for (const char c : base_font_name(family, bold, italic)) {
    if (c != '-') out += c;
  }
  return out;
}

cos::Dictionary type1_font(std::string_view base_font) {
  namespace cn = cos::names;
  cos::Dictionary font;
  font.set(cn::kType, cos::Object::name(cn::kFont));
  font.set(cn::kSubtype, cos::Object::name(cn::kType1));
  font.set(cn::kBaseFont, cos::Object::name(base_font));
  font.set(cn::kEncoding, cos::Object::name(cn::kWinAnsiEncoding));
  return font;
}

}  // namespace vl::edit::added
