// The look of a field (border, background, text colour, font, border
// style): reading it from the first widget, checking and writing a partial
// change, and rewriting /DA texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/author/setup.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"
#include "forms/styles.hpp"

namespace vl::forms::author {

struct FieldLook {
  std::optional<Rgb> border_colour;
  std::optional<Rgb> background_colour;
  double border_width = 1;
  Rgb text_colour;
  FieldFont font = FieldFont::Helvetica;
  BorderStyle border_style = BorderStyle::Solid;
  bool operator==(const FieldLook&) const = default;
};

// Colours of a patch: absent (unchanged), none (removed) or a colour.
using ColourChange = std::optional<std::optional<Rgb>>;

struct AppearancePatch {
  std::optional<double> border_width;
  ColourChange text_colour;
  ColourChange border_colour;
  ColourChange background_colour;
  std::optional<FieldFont> font;
  std::optional<BorderStyle> border_style;
  bool operator==(const AppearancePatch&) const = default;
};

FieldLook field_properties(const cos::Document& document, const Field& field);
// "appearance colours must be finite RGB values between 0 and 1", then
// "border width must be between 0 and 12 points".
base::Status<Error> validate_appearance_patch(const AppearancePatch& patch);
// The same checks for a complete look: clamping a NaN gives a NaN.
base::Status<Error> validate_look(const FieldLook& look);
// Writes the patch's border and background into the widget's /MK and /BS.
base::Status<Error> apply_appearance_patch(cos::Document& document, const Widget& widget, const AppearancePatch& patch);
std::string patch_default_appearance(std::string_view da, std::optional<double> font_size,
                                     const AppearancePatch& patch);
// "/{font} {size} Tf {r} {g} {b} rg", the size clamped to 0..100.
std::string look_default_appearance(FieldFont font, double size, const Rgb& colour);
// The rectangle turned a quarter about its centre; none when not finite or
// smaller than 4 x 4 points.
std::optional<std::array<double, 4>> turn_rect_quarter(const std::array<double, 4>& rect);

}  // namespace vl::forms::author
