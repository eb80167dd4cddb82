#include "organise_bar.hpp"

#include <imgui.h>

#include <cstdio>

#include "desktop/i18n.hpp"
#include "desktop/models/page_toolbar.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::canvas {
namespace {

constexpr float kButtonWidth = 30;
constexpr float kGap = 8;
constexpr std::array<float, 2> kStatusBox{150, 30};
constexpr float kStatusText = 13;
// Room the organise bar's controls take at the right end.
constexpr float kOrganiseBarWidth = 300;

void select_pages_menu(DocView& view, const engine::Document& document, Widgets& widgets) {
  const std::uint64_t count = document.view().pages.size();
  for (const SelectEntry& entry : select_entries()) {
    if (!widgets.button(i18n::tr(entry.label))) continue;
    std::vector<std::size_t> pages;
    if (entry.filter) {
      std::vector<std::size_t> all(count);
      for (std::size_t i = 0; i < count; ++i) all[i] = i;
      pages = engine::filter_page_indices(document, all, entry.filter->first, entry.filter->second);
    }
    view.organise.select_pages(pages, count, view.canvas.current_page);
    ImGui::CloseCurrentPopup();
  }
}

void pages_toolbar(DocView& view, const engine::Document& document, Widgets& widgets, bool editable) {
  OrganiseState& state = view.organise;
  const std::uint64_t count = document.view().pages.size();
  const std::vector<std::uint64_t> acted = acted_on_pages(state, view.canvas.current_page);
  for (const PagesControlInfo& control : pages_controls()) {
    if (control.control == PagesControl::MoveEarlier) {
      ImGui::SameLine();
      if (widgets.icon_button("square-dashed-mouse-pointer", i18n::tr("Select pages"), editable,
                              ui_scale::px(kButtonWidth))) {
        ImGui::OpenPopup("##select-pages");
      }
      if (ImGui::BeginPopup("##select-pages")) {
        select_pages_menu(view, document, widgets);
        ImGui::EndPopup();
      }
      ImGui::SameLine(0, ui_scale::px(kGap));
    } else {
      ImGui::SameLine();
    }
    const bool enabled = editable && count > 0 && pages_control_enabled(control.control, acted, count);
    if (widgets.icon_button(control.icon, i18n::tr(control.tooltip), enabled, ui_scale::px(kButtonWidth))) {
      leave_request(state, pages_control_request(control.control, acted, document.view().pages));
    }
  }
}

void organize_bar(DocView& view, const engine::Document& document, Widgets& widgets, const theme::Palette& palette,
                  float right) {
  OrganiseState& state = view.organise;
  ImGui::SameLine(0, 0);
  ImGui::SetCursorPosX(
      std::max(ImGui::GetCursorPosX(), right - ui_scale::px(kOrganiseBarWidth) - ImGui::GetWindowPos().x));
  const std::optional<float> smaller = grid_zoom_out(state.grid_zoom);
  if (widgets.icon_button("zoom-out", i18n::tr("Smaller pages"), smaller.has_value(), ui_scale::px(kButtonWidth))) {
    state.grid_zoom_request = smaller;
  }
  ImGui::SameLine();
  char percent[32];
  std::snprintf(percent, sizeof(percent), "%g%%", static_cast<double>(state.grid_zoom) * 100);
  if (widgets.icon_button(percent, i18n::tr("Reset page size"), true, ui_scale::px(44))) state.grid_zoom_request = 1.0f;
  ImGui::SameLine();
  const std::optional<float> larger = grid_zoom_in(state.grid_zoom);
  if (widgets.icon_button("zoom-in", i18n::tr("Larger pages"), larger.has_value(), ui_scale::px(kButtonWidth))) {
    state.grid_zoom_request = larger;
  }
  ImGui::SameLine(0, ui_scale::px(kGap));
  const bool changes = document.changed() && document.path().has_value();
  const std::string_view save_tip = changes ? i18n::tr("Save these pages as one PDF") : i18n::tr("No changes to save");
  // The pill is taller than the buttons beside it: centred on their row.
  const float row_y = ImGui::GetCursorPosY();
  ImGui::SetCursorPosY(row_y + (ImGui::GetFrameHeight() - widgets.pill_size(i18n::tr("Save pages"))[1]) / 2);
  if (widgets.pill_button(i18n::tr("Save pages"), true, palette, changes)) {
    state.page_action = PageAction{PageActionKind::SavePages};
  }
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", std::string(save_tip).c_str());
  ImGui::SameLine();
  ImGui::SetCursorPosY(row_y);
  if (widgets.icon_button("x", i18n::tr("Back to the document"))) state.shown = false;
}

}  // namespace

void organize_status_bar(DocView& view, const engine::Document& document, Widgets& widgets, bool editable,
                         const theme::Palette& palette, float right) {
  widgets.fitted_label(
      organise_status_text(view.organise.selected_pages.size(), view.canvas.current_page, document.view().pages.size()),
      {ui_scale::px(kStatusBox[0]), ui_scale::px(kStatusBox[1])}, ui_scale::px(kStatusText), palette.text_muted);
  pages_toolbar(view, document, widgets, editable);
  organize_bar(view, document, widgets, palette, right);
}

}  // namespace vl::desktop::canvas
