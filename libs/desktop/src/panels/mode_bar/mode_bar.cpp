#include "mode_bar.hpp"

#include <imgui.h>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/shortcut_hint.hpp"
#include "desktop/models/workspace_modes.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

constexpr float kHeight = 48;
constexpr float kMargin = 10;
constexpr float kAction = 32;
constexpr float kSearchWidth = 260;
constexpr float kDividerInset = 12;

float px(float points) { return ui_scale::px(points); }

struct QuickAction {
  std::string_view command;
  std::string_view icon;
  std::string_view tooltip;  // {key}: the command's shortcut
};
// Left to right, so that Print ends the bar.
constexpr QuickAction kActions[] = {
    {"file.properties", "info", "Document properties ({key})"},
    {"file.save", "save", "Save (M4)"},
    {"print.dialog", "printer", "Print ({key})"},
};

}  // namespace

float ModeBar::thickness(const Ctx& ctx) const {
  return workspace_modes::shows_bars(ctx.panels().mode()) ? kHeight : 0;
}

void ModeBar::draw(Ctx& ctx, canvas::Rect area) {
  const theme::Palette& palette = ctx.palette();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddRectFilled(ImVec2(area[0], area[1]), ImVec2(area[2], area[3]), theme::packed(palette.toolbar));
  list.AddLine(ImVec2(area[0], area[3] - 0.5f), ImVec2(area[2], area[3] - 0.5f), theme::packed(palette.outline));
  const float middle = (area[1] + area[3]) / 2;
  ImGui::SetCursorScreenPos(ImVec2(area[0] + px(kMargin), middle - Widgets::flat_height() / 2));
  // The right end starts here, laid out from the bar's right edge.
  const float gap = px(4);
  const float actions = 3 * px(kAction) + 2 * gap;
  const float search_x = area[2] - px(kMargin) - actions - px(8) - px(kSearchWidth);
  const float start = ImGui::GetCursorScreenPos().x;
  const float divider = px(6) + px(6) + px(10);
  // Measured the frame before: the menus' full names unless they would
  // push the modes past the quick actions.
  const bool compact = menus_width_ > 0 && start + px(menus_width_) + divider + modes_width_ > area[2] - actions;
  ctx.requests().ask(ctx, ShowMainMenu{compact});
  if (!compact) menus_width_ = (ImGui::GetItemRectMax().x - start) / px(1);
  ImGui::SameLine(0, px(6));
  {
    const float x = ImGui::GetCursorScreenPos().x;
    list.AddLine(ImVec2(x, area[1] + px(kDividerInset)), ImVec2(x, area[3] - px(kDividerInset)),
                 theme::packed(palette.outline));
    ImGui::SameLine(0, px(6) + px(10));
  }
  const float tab_top = middle - px(14);
  const float modes_start = ImGui::GetCursorScreenPos().x;
  float modes_end = modes_start;
  for (const workspace_modes::ModeTab& tab : workspace_modes::kTabs) {
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, tab_top));
    const bool selected = ctx.panels().mode() == tab.mode;
    if (ctx.widgets().underline_tab(i18n::tr(tab.label), selected, palette)) ctx.panels().set_mode(tab.mode);
    modes_end = ImGui::GetItemRectMax().x;
    ImGui::SameLine(0, px(2));
  }
  modes_width_ = modes_end - modes_start;

  // The right end, laid out from the bar's right edge.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(gap, gap));
  // The palette's box gives way to the modes where both don't fit: Ctrl+K
  // and the menu still open the palette.
  if (modes_end + px(8) <= search_x) {
    const std::array<float, 2> pill = Widgets::pill_size(i18n::tr("Find tools and commands"));
    ImGui::SetCursorScreenPos(ImVec2(search_x, middle - pill[1] / 2));
    if (ctx.widgets().pill_button(i18n::tr("Find tools and commands"), false, palette,
                                  ctx.commands().enabled(ctx, "view.palette"))) {
      (void)ctx.commands().run(ctx, "view.palette");
    }
  }
  const float x = area[2] - px(kMargin) - actions;
  // The buttons are a frame high, whatever their width.
  ImGui::SetCursorScreenPos(ImVec2(x, middle - ImGui::GetFrameHeight() / 2));
  for (const QuickAction& action : kActions) {
    const bool enabled = ctx.commands().enabled(ctx, action.command);
    if (ctx.widgets().icon_button(action.icon, with_shortcut(action.tooltip, action.command), enabled, px(kAction))) {
      (void)ctx.commands().run(ctx, action.command);
    }
    ImGui::SameLine();
  }
  ImGui::PopStyleVar();
}

}  // namespace vl::desktop
