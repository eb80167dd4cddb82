// Widget appearance streams of form fields: the default-appearance text,
// the geometry of rotated widgets, frames (background and border), check
// marks, and the text of text, combo and list fields. Nothing here fails:
// malformed input falls back to defaults, and every number written goes
// through content::format_number (non-finite values never reach content).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cos/document.hpp"
#include "forms/field.hpp"

namespace vl::forms::appearance {

// A parsed /DA.
struct DefaultAppearance {
  std::string font = "Helv";   // resource name without "/"
  std::string colour = "0 g";  // a complete fill-colour operator, operands as written
  double size = 0;             // 0 is automatic; never negative, at most 300
  bool operator==(const DefaultAppearance&) const = default;
};
DefaultAppearance parse_da(std::string_view text);

// The form box of a widget: width and height swapped for 90 and 270, and
// the matrix that turns the box onto the widget.
struct AppearanceBox {
  std::optional<std::array<double, 6>> matrix;
  double width = 1;
  double height = 1;
  bool operator==(const AppearanceBox&) const = default;
};
AppearanceBox rotated_box(std::int64_t rotation, double width, double height);
// Sets /BBox [0 0 width height] and, for a rotated box, /Matrix.
void write_box(cos::Dictionary& dict, const AppearanceBox& box);
// /MK /R as 0, 90, 180 or 270 (reals rounded; other angles give 0).
std::int64_t widget_rotation(const cos::Document& document, const cos::Dictionary& widget);

// The widget's background and border as content text, and how far the
// border reaches into the box.
std::pair<std::string, double> border_and_background(const cos::Document& document, const cos::Dictionary& widget,
                                                     double width, double height);

// << /N << /{on} on-stream /Off off-stream >> >>, both streams added to the
// document; the on-state text's #xx escapes are decoded for the key.
cos::Dictionary check_appearances(cos::Document& document, const Widget& widget, FieldKind kind,
                                  std::string_view on_state);

// The normal appearance of a text, combo or list widget showing the values;
// not yet added to the document.
cos::Stream text_appearance(const cos::Document& document, const Field& field, const Widget& widget,
                            const std::vector<std::string>& values);

}  // namespace vl::forms::appearance
