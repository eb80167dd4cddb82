// Colour entries of annotations (C, IC) and the colour operators of
// appearance content.
#pragma once

#include <optional>
#include <string>

#include "annot/rgb.hpp"
#include "cos/dictionary.hpp"

namespace vl::annot::appearance {

// What a colour entry holds: nothing, a colour, or something unusable.
struct ColorEntry {
  enum class Kind { None, Rgb, Invalid };
  Kind kind = Kind::None;
  Rgb rgb;  // for Kind::Rgb

  // The colour, for Kind::Rgb only.
  std::optional<Rgb> color() const;
};

// Absent or [] gives None; [g] grey, [r g b], and [c m y k] converted to
// RGB; anything else (not an array, a reference, an element that is not a
// finite number, 2 or more than 4 elements) Invalid. Components are not
// clamped.
ColorEntry read_color(const cos::Dictionary& dict, cos::KeyView key);

// "r g b rg\n" and "r g b RG\n", components as given.
std::string fill_color(const Rgb& color);
std::string stroke_color(const Rgb& color);

}  // namespace vl::annot::appearance
