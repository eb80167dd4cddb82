/*
 * Decides from the last item's right edge whether the next one still fits on its line.
 */
#include "row_wrap.hpp"

#include <imgui.h>

#include "desktop/ui_scale.hpp"

namespace vl::desktop {

void next_in_row(float width, float right, float gap) {
  const float spacing = gap < 0 ? ImGui::GetStyle().ItemSpacing.x : ui_scale::px(gap);
  // Item rectangles are in screen coordinates; window position and scroll turn them into the
  // window x that right is given in.
  const float after = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetScrollX() + spacing;
  // One scaled pixel of slack keeps rounding from wrapping a part that fits exactly.
  if (after + width <= right + ui_scale::px(1)) ImGui::SameLine(0, spacing);
}

}  // namespace vl::desktop
