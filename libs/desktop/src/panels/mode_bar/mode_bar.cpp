#include "mode_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <span>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/shortcut_hint.hpp"
#include "desktop/models/workspace_modes.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/settings.hpp"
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

// A mode tab, clicked even while selected, brings back the tools panel the
// user closed or the window had no room for: the modes that show the bars
// work from it.
void choose_mode(Ctx& ctx, Mode mode) {
  ctx.panels().set_mode(mode);
  if (!workspace_modes::shows_bars(mode)) return;
  ctx.settings().docking.tools_open = true;
  ctx.settings().docking.asked = docking::Panel::Tools;
}

struct QuickAction {
  std::string_view command;
  std::string_view icon;
  std::string_view tooltip;  // {key}: the command's shortcut
};
// Left to right, so that Print ends the bar.
constexpr QuickAction kActions[] = {
    {"file.properties", "info", "Document properties ({key})"},
    {"file.save", "save", "Save ({key})"},
    {"print.dialog", "printer", "Print ({key})"},
};

}  // namespace

float ModeBar::more_modes(Ctx& ctx, std::size_t shown, float middle, float bar_bottom) {
  const theme::Palette& palette = ctx.palette();
  const std::span rest = std::span(workspace_modes::kTabs).subspan(shown);
  const bool rest_selected = std::any_of(
      rest.begin(), rest.end(), [&](const workspace_modes::ModeTab& tab) { return ctx.panels().mode() == tab.mode; });
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, middle - px(kAction) / 2));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  toggle_popup("mode-bar-more-modes",
               ctx.widgets()
                   .tool_button("ellipsis", i18n::tr("More modes"), rest_selected, false, px(kAction), palette)
                   .primary);
  const float end = ImGui::GetItemRectMax().x;
  // Under the button, or further left as far as it must be to end inside
  // the window.
  const float leftmost = ImGui::GetIO().DisplaySize.x - menu_width_;
  ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, std::min(at.x, leftmost)), bar_bottom));
  if (ImGui::BeginPopup("mode-bar-more-modes")) {
    for (const workspace_modes::ModeTab& tab : rest) {
      const bool selected = ctx.panels().mode() == tab.mode;
      if (ctx.widgets().menu_row(i18n::tr(tab.label), selected, palette)) {
        choose_mode(ctx, tab.mode);
        ImGui::CloseCurrentPopup();
      }
    }
    // Known once the rows are laid out; the menu's first frame is not
    // shown, so it is never seen where it overran.
    menu_width_ = ImGui::GetWindowWidth();
    ImGui::EndPopup();
  }
  return end;
}

void ModeBar::attach(CommandTable& commands, Requests& requests) {
  commands.add("view.read_mode", {[](Ctx& ctx) {
                                    const bool reading = ctx.panels().mode() == Mode::Read;
                                    ctx.panels().set_mode(reading ? Mode::AllTools : Mode::Read);
                                  },
                                  nullptr});
  requests.expect<ShowMainMenu>();
}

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
  const float tab_gap = px(2);
  std::array<float, workspace_modes::kTabs.size()> widths{};
  float natural = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const workspace_modes::ModeTab& tab = workspace_modes::kTabs[i];
    widths[i] = Widgets::underline_tab_width(i18n::tr(tab.label), ctx.panels().mode() == tab.mode);
    natural += (i > 0 ? tab_gap : 0) + widths[i];
  }
  // The compact menu is chosen by the width all the modes would take, so
  // that the choice holds while some of them are in the menu below.
  modes_width_ = natural;
  // Where the modes do not all fit before the quick actions, the last
  // place holds a button whose menu lists the rest.
  const float limit = area[2] - px(kMargin) - actions - px(8);
  std::size_t shown = widths.size();
  if (modes_start + natural > limit) {
    const float room = limit - modes_start - px(kAction) - tab_gap;
    float used = 0;
    for (shown = 0; shown < widths.size() && used + widths[shown] <= room; ++shown) used += widths[shown] + tab_gap;
  }
  float modes_end = modes_start;
  for (std::size_t i = 0; i < shown; ++i) {
    const workspace_modes::ModeTab& tab = workspace_modes::kTabs[i];
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, tab_top));
    const bool selected = ctx.panels().mode() == tab.mode;
    if (ctx.widgets().underline_tab(i18n::tr(tab.label), selected, palette)) choose_mode(ctx, tab.mode);
    modes_end = ImGui::GetItemRectMax().x;
    ImGui::SameLine(0, tab_gap);
  }
  if (shown < widths.size()) modes_end = more_modes(ctx, shown, middle, area[3]);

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
