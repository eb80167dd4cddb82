// The action row of the Edit image section, shared by the added images of
// the Add text tool and the page images of the text editing tool: turn,
// flip and replace buttons; the one pressed this frame.
#pragma once

#include <cstdint>
#include <optional>

#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::content_ui {

enum class ImageButton : std::uint8_t {
  RotateCounterclockwise,
  RotateClockwise,
  FlipHorizontal,
  FlipVertical,
  Replace
};

// Without `replace` the row ends before the replace button. The last
// button pressed wins; the row ends on the line after it.
std::optional<ImageButton> image_action_row(Widgets& widgets, const theme::Palette& palette, bool replace = true);

}  // namespace vl::desktop::content_ui
