// The PDF blend modes, numbered in the standard's order.
#pragma once

#include <optional>
#include <string_view>

namespace vl::interp {

enum class BlendMode {
  Normal = 0,
  Multiply = 1,
  Screen = 2,
  Overlay = 3,
  Darken = 4,
  Lighten = 5,
  ColorDodge = 6,
  ColorBurn = 7,
  HardLight = 8,
  SoftLight = 9,
  Difference = 10,
  Exclusion = 11,
  Hue = 12,
  Saturation = 13,
  Color = 14,
  Luminosity = 15,
};

// The mode a /BM name stands for (Compatible reads as Normal); none for
// an unknown name.
std::optional<BlendMode> blend_mode_from_name(std::string_view name);

}  // namespace vl::interp
