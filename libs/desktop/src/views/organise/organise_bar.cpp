#include "organise_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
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
constexpr float kPercentWidth = 44;
constexpr float kBarPadding = 5;  // above the first row and below the last

// The bar's rows: an item goes on the row while it fits before the right
// edge, else it starts a row under it, so that no scale runs it off.
struct Rows {
  float left;
  float right;
  float bottom = 0;  // the lowest item's bottom edge so far

  // Places the next item, that wide, gap after the last one; whether it
  // stays on the last one's row.
  bool next(float width, float gap) {
    const ImVec2 last = ImGui::GetItemRectMax();
    bottom = std::max(bottom, last.y);
    if (last.x + gap + width <= right) {
      ImGui::SameLine(0, gap);
      return true;
    }
    ImGui::SetCursorScreenPos(ImVec2(left, bottom + ImGui::GetStyle().ItemSpacing.y));
    return false;
  }
  bool next(float width) { return next(width, ImGui::GetStyle().ItemSpacing.x); }
};

ImGuiID bar_height_key() { return ImGui::GetID("##organise-bar-height"); }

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

void pages_toolbar(DocView& view, const engine::Document& document, Widgets& widgets, bool editable, Rows& rows) {
  OrganiseState& state = view.organise;
  const std::uint64_t count = document.view().pages.size();
  const std::vector<std::uint64_t> acted = acted_on_pages(state, view.canvas.current_page);
  for (const PagesControlInfo& control : pages_controls()) {
    const float width = ui_scale::px(kButtonWidth);
    if (control.control == PagesControl::MoveEarlier) {
      rows.next(width);
      if (widgets.icon_button("square-dashed-mouse-pointer", i18n::tr("Select pages"), editable,
                              ui_scale::px(kButtonWidth))) {
        ImGui::OpenPopup("##select-pages");
      }
      if (ImGui::BeginPopup("##select-pages")) {
        select_pages_menu(view, document, widgets);
        ImGui::EndPopup();
      }
      rows.next(width, ui_scale::px(kGap));
    } else {
      rows.next(width);
    }
    const bool enabled = editable && count > 0 && pages_control_enabled(control.control, acted, count);
    if (widgets.icon_button(control.icon, i18n::tr(control.tooltip), enabled, ui_scale::px(kButtonWidth))) {
      leave_request(state, pages_control_request(control.control, acted, document.view().pages));
    }
  }
}

void organize_bar(DocView& view, const engine::Document& document, Widgets& widgets, const theme::Palette& palette,
                  Rows& rows) {
  OrganiseState& state = view.organise;
  char percent[32];
  std::snprintf(percent, sizeof(percent), "%g%%", static_cast<double>(state.grid_zoom) * 100);
  // One group at the right end, on a row of its own when it does not fit,
  // and its items wrap too when that row is too narrow for all of them.
  // The percentage's button widens to its text, as icon buttons do.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float spacing = style.ItemSpacing.x;
  const float percent_width =
      std::max(ui_scale::px(kPercentWidth), ImGui::CalcTextSize(percent).x + 2 * style.FramePadding.x);
  const float group = 2 * ui_scale::px(kButtonWidth) + percent_width + ui_scale::px(kGap) +
                      Widgets::pill_size(i18n::tr("Save pages"))[0] + ImGui::GetFrameHeight() + 3 * spacing;
  const float room = std::max(ui_scale::px(kOrganiseBarWidth), group);
  rows.next(room, 0);
  ImGui::SetCursorScreenPos(
      ImVec2(std::max(ImGui::GetCursorScreenPos().x, rows.right - room), ImGui::GetCursorScreenPos().y));
  const std::optional<float> smaller = grid_zoom_out(state.grid_zoom);
  if (widgets.icon_button("zoom-out", i18n::tr("Smaller pages"), smaller.has_value(), ui_scale::px(kButtonWidth))) {
    state.grid_zoom_request = smaller;
  }
  rows.next(percent_width);
  if (widgets.icon_button(percent, i18n::tr("Reset page size"), true, ui_scale::px(kPercentWidth))) {
    state.grid_zoom_request = 1.0f;
  }
  rows.next(ui_scale::px(kButtonWidth));
  const std::optional<float> larger = grid_zoom_in(state.grid_zoom);
  if (widgets.icon_button("zoom-in", i18n::tr("Larger pages"), larger.has_value(), ui_scale::px(kButtonWidth))) {
    state.grid_zoom_request = larger;
  }
  const std::array<float, 2> pill = widgets.pill_size(i18n::tr("Save pages"));
  rows.next(pill[0], ui_scale::px(kGap));
  const bool changes = document.changed() && document.path().has_value();
  const std::string_view save_tip = changes ? i18n::tr("Save these pages as one PDF") : i18n::tr("No changes to save");
  // The pill is taller than the buttons beside it: centred on their row.
  const float row_y = ImGui::GetCursorPosY();
  ImGui::SetCursorPosY(row_y + (ImGui::GetFrameHeight() - pill[1]) / 2);
  if (widgets.pill_button(i18n::tr("Save pages"), true, palette, changes)) {
    state.page_action = PageAction{PageActionKind::SavePages};
  }
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", std::string(save_tip).c_str());
  if (rows.next(ImGui::GetFrameHeight())) ImGui::SetCursorPosY(row_y);
  if (widgets.icon_button("x", i18n::tr("Back to the document"))) state.shown = false;
  rows.bottom = std::max(rows.bottom, ImGui::GetItemRectMax().y);
}

}  // namespace

void organize_status_bar(DocView& view, const engine::Document& document, Widgets& widgets, bool editable,
                         const theme::Palette& palette, float right) {
  const float top = ImGui::GetCursorScreenPos().y - ui_scale::px(kBarPadding);
  Rows rows{ImGui::GetCursorScreenPos().x, right};
  widgets.fitted_label(
      organise_status_text(view.organise.selected_pages.size(), view.canvas.current_page, document.view().pages.size()),
      {ui_scale::px(kStatusBox[0]), ui_scale::px(kStatusBox[1])}, ui_scale::px(kStatusText), palette.text_muted);
  pages_toolbar(view, document, widgets, editable, rows);
  organize_bar(view, document, widgets, palette, rows);
  ImGui::GetStateStorage()->SetFloat(bar_height_key(), rows.bottom + ui_scale::px(kBarPadding) - top);
}

float organise_bar_height() {
  return std::max(ui_scale::px(kOrganiseBarHeight), ImGui::GetStateStorage()->GetFloat(bar_height_key(), 0));
}

}  // namespace vl::desktop::canvas
