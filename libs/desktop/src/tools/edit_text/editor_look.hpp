// How the on-page paragraph editor looks and how large it is: the text
// colour, a fill it reads well on (WCAG 2 contrast), the font size it
// draws at and the widths of its box and field. Pure, so tested without a
// window.
#pragma once

#include <array>
#include <cstdint>

#include "desktop/canvas/page_layout.hpp"
#include "desktop/models/text_edit_state.hpp"

namespace vl::desktop::edit_text {

using Rgb8 = std::array<std::uint8_t, 3>;

inline constexpr Rgb8 kWhite{255, 255, 255};
inline constexpr Rgb8 kDarkGrey{38, 38, 38};

// Each channel held to 0..1, times 255, rounded.
Rgb8 style_color(const std::array<double, 3>& color);
float srgb_to_linear(std::uint8_t channel);
float relative_luminance(const Rgb8& colour);
float contrast_ratio(const Rgb8& a, const Rgb8& b);
// White unless the dark grey stands out more from the text.
Rgb8 contrast_fill(const Rgb8& text);

// The editor's font in pixels: the style's size at the page's scale
// (pixels per point), held to 8..72.
float editor_font_size(double size, float scale);
// How wide the editor may grow: a one-line paragraph up to `right_limit`
// (or its own width when wider), a longer one its own width.
float editor_width(const canvas::Rect& screen_box, float right_limit, bool multi_line);
// The field: at least 120 px or the paragraph's width, widened to the
// text (8 px over its width) up to the editor width.
float field_width(float box_width, float editor_width, float text_width);

}  // namespace vl::desktop::edit_text
