// A titled group of controls on a filled, rounded frame: the title in the
// semibold face, then the frame with the palette's hover fill around what
// the body draws.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "shared/outlined_fields.hpp"

namespace vl::desktop {

// Fields, boxes and drop-downs drawn on a card's fill while it lives: in the
// light look their own fill is the card's, so there they take the panel's
// and a border.
class FieldsOnCardFill {
 public:
  explicit FieldsOnCardFill(const theme::Palette& palette) {
    if (!palette.is_dark) outlined_.emplace(palette, palette.panel);
  }

 private:
  std::optional<OutlinedFields> outlined_;
};

// The title is translated; the body is given the width inside the frame,
// which is the width left in the window unless one is given. The cursor
// ends under the frame, at its left edge.
void titled_card(Widgets& widgets, const theme::Palette& palette, std::string_view title,
                 const std::function<void(float inner_width)>& body, std::optional<float> width = std::nullopt);

}  // namespace vl::desktop
