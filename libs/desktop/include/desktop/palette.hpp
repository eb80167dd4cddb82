// The colours of the light and dark looks that the drawn views (the
// organise grid and its bar, the Print dialog) paint with, as 8-bit RGBA.
#pragma once

#include <array>
#include <cstdint>

namespace vl::desktop::theme {

using Colour = std::array<std::uint8_t, 4>;

struct Palette {
  bool is_dark = false;
  Colour canvas_background;
  Colour raised_fill;  // buttons and bars raised over a surface
  Colour border;
  Colour text;
  Colour text_muted;
  Colour text_secondary;  // section headings
  Colour hover_fill;
  Colour accent;
  Colour accent_strong;
  Colour accent_soft;
  Colour shadow;
  // The docking surface's fills: tab bars, panel bodies, the group and
  // separator outline, the active tab.
  Colour toolbar;
  Colour panel;
  Colour outline;
  Colour active_tab;
};

const Palette& palette(bool dark);

// Errors, refusals and failed checks, the same red in both looks.
inline constexpr Colour kErrorRed{215, 55, 63, 255};

// The shadow under the canvas's pages, set every frame from the
// page-shadows setting: the look's shadow colour, or fully transparent
// while shadows are off. UI thread only.
void set_page_shadow(bool on, bool dark);
Colour page_shadow();

// The colour as the toolkit's draw lists take it (red in the low byte).
constexpr std::uint32_t packed(const Colour& c) {
  return static_cast<std::uint32_t>(c[0]) | static_cast<std::uint32_t>(c[1]) << 8 |
         static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[3]) << 24;
}

}  // namespace vl::desktop::theme
