/*
 * Starts a row in the table already open, draws the label and moves to the next cell.
 */
#include "grid_row.hpp"

#include <imgui.h>

#include "desktop/i18n.hpp"

namespace vl::desktop {

void grid_row(Widgets& widgets, std::string_view label) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  widgets.field_label(i18n::tr(label));
  ImGui::TableNextColumn();
}

}  // namespace vl::desktop
