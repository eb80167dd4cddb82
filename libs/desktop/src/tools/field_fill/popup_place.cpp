#include "popup_place.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace vl::desktop::forms_ui {

std::array<float, 2> popup_origin(const canvas::Rect& widget, std::array<float, 2> size, const canvas::Rect& area,
                                  float gap) {
  const float below = widget[3] + gap, above = widget[1] - gap - size[1];
  float y = below;
  if (below + size[1] > area[3]) {
    const bool more_below = area[3] - widget[3] >= widget[1] - area[1];
    y = above >= area[1] || !more_below ? above : below;
  }
  // Larger than the area: its top stays in sight, where a list starts.
  y = std::max(std::min(y, area[3] - size[1]), area[1]);
  const float x = std::max(std::min(widget[0], area[2] - size[0]), area[0]);
  return {x, y};
}

void place_next_popup(const char* window, const canvas::Rect& widget, float gap) {
  const ImGuiWindow* shown = ImGui::FindWindowByName(window);
  // Before its first frame its size is not known: under the widget.
  const std::array<float, 2> size =
      shown ? std::array<float, 2>{shown->Size.x, shown->Size.y} : std::array<float, 2>{0, 0};
  const ImGuiViewport& view = *ImGui::GetMainViewport();
  const canvas::Rect area{view.WorkPos.x, view.WorkPos.y, view.WorkPos.x + view.WorkSize.x,
                          view.WorkPos.y + view.WorkSize.y};
  const std::array<float, 2> at = popup_origin(widget, size, area, gap);
  ImGui::SetNextWindowPos(ImVec2(at[0], at[1]));
}

}  // namespace vl::desktop::forms_ui
