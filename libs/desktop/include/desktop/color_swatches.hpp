// The preset colour swatches that every colour choice shares (the field
// properties, the link properties, the comment tools and menu).
#pragma once

#include <optional>

#include "content/rgb.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::comments {

// The ten named colours in two rows of five, as one group after the
// cursor; the one within 0.02 of current on every channel ringed. The
// colour clicked this frame.
std::optional<content::Rgb> color_swatches(Widgets& widgets, const std::optional<content::Rgb>& current, bool enabled,
                                           const theme::Palette& palette);

}  // namespace vl::desktop::comments
