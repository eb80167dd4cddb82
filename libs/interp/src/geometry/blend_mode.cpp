/*
 * Turns a blend mode's name into its enum value by searching a constant table from the top. Names
 * must match exactly, case included, and an unlisted one gives no value, so the caller picks the
 * fallback.
 */
#include "interp/blend_mode.hpp"

#include <array>
#include <utility>

namespace vl::interp {

std::optional<BlendMode> blend_mode_from_name(std::string_view name) {
  // Compatible shares Normal's value, so the name given cannot be recovered from the mode.
  static constexpr std::array<std::pair<std::string_view, BlendMode>, 17> kModes{{
      {"Normal", BlendMode::Normal},
      {"Compatible", BlendMode::Normal},
      {"Multiply", BlendMode::Multiply},
      {"Screen", BlendMode::Screen},
      {"Overlay", BlendMode::Overlay},
      {"Darken", BlendMode::Darken},
      {"Lighten", BlendMode::Lighten},
      {"ColorDodge", BlendMode::ColorDodge},
      {"ColorBurn", BlendMode::ColorBurn},
      {"HardLight", BlendMode::HardLight},
      {"SoftLight", BlendMode::SoftLight},
      {"Difference", BlendMode::Difference},
      {"Exclusion", BlendMode::Exclusion},
      {"Hue", BlendMode::Hue},
      {"Saturation", BlendMode::Saturation},
      {"Color", BlendMode::Color},
      {"Luminosity", BlendMode::Luminosity},
  }};
  for (const auto& [text, mode] : kModes) {
    if (text == name) return mode;
  }
  return std::nullopt;
}

}  // namespace vl::interp
