// Pieces of the appearance builder shared by its files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "fonts/standard_text.hpp"
#include "forms/appearance.hpp"

namespace vl::forms::appearance::detail {

// A default-appearance text split at runs of white space.
std::vector<std::string_view> da_tokens(std::string_view text);

// The decimal number a DA operand spells (sign, digits, fraction,
// exponent); none for anything else, "inf" and "nan" included.
std::optional<double> decimal(std::string_view token);

// The box of a widget rectangle (each side at least 1) turned by rotation.
AppearanceBox widget_box(const cos::Document& document, const cos::Dictionary& widget,
                         const std::array<double, 4>& rect);

// The widget's dictionary, empty when it has none.
cos::Dictionary widget_dict(const cos::Document& document, cos::ObjectId id);

// How field text is measured and encoded: standard single-byte metrics
// and WinAnsi codes, or a Unicode CMap of a CJK font.
struct FontKind {
  std::optional<fonts::CmapEncoding> cmap;  // none: simple
};
double text_width(const FontKind& kind, std::string_view text, double size);
base::ByteVec encode_text(const FontKind& kind, std::string_view text);

// A font of /AcroForm /DR /Font usable for field text: the entry as stored
// and how to measure it.
struct ResourceFont {
  cos::Object entry;
  FontKind kind;
};
std::optional<ResourceFont> dr_font(const cos::Document& document, std::string_view name);
// << /Type /Font /Subtype /Type1 /BaseFont /{base_font} /Encoding
// /WinAnsiEncoding >>: the built-in Helvetica that draws text when the
// form names no usable font, and the fonts the form set-up adds.
cos::Object standard_font_dict(std::string_view base_font);

// A Flate-compressed form XObject of the box and content, added to the
// document; a reference to it.
cos::Object form_xobject(cos::Document& document, const AppearanceBox& box, std::string_view content);

}  // namespace vl::forms::appearance::detail
