// The colours of the light and dark looks that the drawn views (the
// organise grid and its bar) paint with, as 8-bit RGBA.
#pragma once

#include <array>
#include <cstdint>

namespace vl::desktop::theme {

using Colour = std::array<std::uint8_t, 4>;

struct Palette {
  bool is_dark = false;
  Colour canvas_background;
  Colour border;
  Colour text;
  Colour text_muted;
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

}  // namespace vl::desktop::theme
