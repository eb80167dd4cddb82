// The preset colour swatches that every colour choice shares (the field
// properties, the link properties, the comment tools and menu), and the
// byte of a colour channel they and the comment painting draw with.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "content/rgb.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "forms/author/setup.hpp"

namespace vl::desktop::comments {

// A colour channel as a byte, held to 0..1 first.
std::uint8_t colour_byte(double channel);

// The name of the first of the ten named colours within 0.02 of the
// colour on every channel ("Yellow"); none when no name is that close.
std::optional<std::string_view> colour_name(const content::Rgb& colour);

// The ten named colours in two rows of five, as one group after the
// cursor; the one within 0.02 of current on every channel ringed. The
// colour clicked this frame. The id names the colour it chooses ("fill",
// "font"): two groups in one window are told apart by it.
std::optional<content::Rgb> color_swatches(Widgets& widgets, std::string_view id,
                                           const std::optional<content::Rgb>& current, bool enabled,
                                           const theme::Palette& palette);

}  // namespace vl::desktop::comments

namespace vl::desktop {

// The swatches over a form field's colour, under the id as
// comments::color_swatches, and a ringed "Current color" after them when
// the colour is none of theirs; the colour clicked this frame.
std::optional<forms::author::Rgb> field_color_swatches(Widgets& widgets, std::string_view id,
                                                       const std::optional<forms::author::Rgb>& current, bool enabled,
                                                       const theme::Palette& palette);
// "No color" and the swatches, editing a field colour that may be none.
void optional_field_color(Widgets& widgets, std::string_view id, std::optional<forms::author::Rgb>& value, bool enabled,
                          const theme::Palette& palette);

}  // namespace vl::desktop
