/*
 * Draws a row of image buttons with ImGui and reports the one pressed in this frame. The row is
 * described by a table, and tooltips are translated as it is drawn.
 */
#include "desktop/image_action_row.hpp"

#include <imgui.h>

#include <array>
#include <string_view>
#include <utility>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::content_ui {
namespace {

// In unscaled units; ui_scale::px converts it for drawing.
constexpr float kButton = 28;

struct Look {
  ImageButton button;
  std::string_view icon;
  std::string_view tooltip;
};
// Replace must stay last: the loop stops there when replacing is not offered, so a button placed
// after it would vanish too.
constexpr std::array<Look, 5> kButtons = {{
    {ImageButton::RotateCounterclockwise, "rotate-ccw", "Rotate counterclockwise"},
    {ImageButton::RotateClockwise, "rotate-cw", "Rotate clockwise"},
    {ImageButton::FlipHorizontal, "flip-horizontal-2", "Flip horizontal"},
    {ImageButton::FlipVertical, "flip-vertical-2", "Flip vertical"},
    {ImageButton::Replace, "replace", "Replace image"},
}};

}  // namespace

std::optional<ImageButton> image_action_row(Widgets& widgets, const theme::Palette& palette, bool replace) {
  std::optional<ImageButton> pressed;
  for (const Look& look : kButtons) {
    if (look.button == ImageButton::Replace && !replace) break;
    // A press does not end the loop, so the rest of the row is still drawn in that frame.
    if (widgets.tool_button(look.icon, i18n::tr(look.tooltip), false, false, ui_scale::px(kButton), palette).primary) {
      pressed = look.button;
    }
    ImGui::SameLine();
  }
  // Ends the line that the last SameLine left open, so that what follows starts below the row.
  ImGui::NewLine();
  return pressed;
}

}  // namespace vl::desktop::content_ui
