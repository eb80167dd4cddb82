/*
 * Pushes two colours and one style variable and pops as many on destruction, so other pushes made
 * during its life must be popped before it ends.
 */
#include "outlined_fields.hpp"

#include <imgui.h>

#include "desktop/ui_scale.hpp"

namespace vl::desktop {

OutlinedFields::OutlinedFields(const theme::Palette& palette, const theme::Colour& fill) {
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, ui_scale::px(1));
}

OutlinedFields::~OutlinedFields() {
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(2);
}

}  // namespace vl::desktop
