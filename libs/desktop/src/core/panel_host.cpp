/*
 * Keeps the registered panels and shares the window out among them. Bars cut strips off the edges,
 * and the space left inside a margin goes to the docking view, or to a single centre panel in read
 * mode and in the bare full-screen view. draw_bars() and inside_bars() make the same cuts in the
 * same order, so the measured workspace matches what was drawn. Panels are held by address and
 * must outlive their use here.
 */
#include "desktop/core/panel_host.hpp"

#include <imgui.h>

#include <algorithm>

#include "desktop/core/bar_unit.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/enumerations.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

constexpr float kMargin = 8;

ui::Rect dock_rect(const Rect& r) { return {r[0], r[1], r[2], r[3]}; }
ui::Rect window_rect(shell::Size window) { return {0, 0, window.width, window.height}; }
Rect rect_of(const ui::Rect& r) { return {r.min_x, r.min_y, r.max_x, r.max_y}; }

// The bar's strip off the front of area, which keeps the rest.
Rect take_strip(const BarUnit& bar, float thickness, Rect& area) {
  // Strip and area share the new edge, capped at the area's far side so a thick bar can't turn it
  // inside out. A top bar of 40 in an area from 0 to 600 takes 0 to 40 and leaves 40 to 600.
  Rect strip = area;
  if (bar.edge() == Edge::Top) {
    strip[3] = area[1] = std::min(area[1] + thickness, area[3]);
  } else {
    strip[2] = area[0] = std::min(area[0] + thickness, area[2]);
  }
  return strip;
}

}  // namespace

// A second panel with the same slot and key is turned away with false, since find() could never
// reach it.
bool PanelHost::add(PanelUnit& panel) {
  if (find(panel.slot(), panel.key())) return false;
  panels_.push_back(&panel);
  // A bar stands in both lists. The order of adding decides which bar cuts its strip first.
  if (auto* bar = dynamic_cast<BarUnit*>(&panel)) bars_.push_back(bar);
  return true;
}

PanelUnit* PanelHost::find(Slot slot, std::string_view key) const {
  for (PanelUnit* panel : panels_) {
    if (panel->slot() == slot && panel->key() == key) return panel;
  }
  return nullptr;
}

// Full screen without an active view is not bare, so the bars and panels stay.
bool PanelHost::bare(const Ctx& ctx) const { return full_screen_ && ctx.tabs().active_view() != nullptr; }

void PanelHost::draw_overlays(Ctx& ctx, Rect area) {
  if (bare(ctx)) return;
  for (PanelUnit* panel : panels_) {
    if (panel->slot() == Slot::Overlay) panel->draw(ctx, area);
  }
}

// The first centre panel that serves the context wins, so the order of adding matters where
// several would.
PanelUnit* PanelHost::centre(const Ctx& ctx) const {
  for (PanelUnit* panel : panels_) {
    if (panel->slot() == Slot::Centre && panel->serves(ctx)) return panel;
  }
  return nullptr;
}

// The bare view and read mode return before the docking view is reached, so they leave the dock
// state untouched.
void PanelHost::draw(Ctx& ctx, shell::Context& context, docking::DockState& state, const theme::Palette& palette,
                     Widgets& widgets, Notices& notices) {
  const Rect area = workspace_area(ctx, context.window_size());
  if (bare(ctx)) {
    // Light pages stand out on a dark grey, as they do in the dark look.
    const theme::Colour fill = palette.is_dark ? palette.canvas_background : theme::Colour{32, 32, 32, 255};
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(area[0], area[1]), ImVec2(area[2], area[3]), theme::packed(fill));
    if (PanelUnit* shown = centre(ctx)) shown->draw(ctx, area);
    return;
  }
  if (mode_ == Mode::Read) {
    if (PanelUnit* shown = centre(ctx)) shown->draw(ctx, area);
    return;
  }
  // Copied before show(), which may change the state: the body needs the tab this frame began
  // with, and the check at the end compares the two.
  const std::optional<RightPanel> right = state.right_panel;
  // Called back by the docking view with each panel's rectangle. A panel with no unit registered
  // for it is simply left undrawn.
  const auto body = [&](docking::Panel panel, const ui::Rect& r) {
    if (panel == docking::Panel::Tools) {
      if (PanelUnit* hub = find(Slot::Tools, kToolHubKey)) hub->draw(ctx, rect_of(r));
      return;
    }
    if (panel == docking::Panel::Inspector) {
      // The open tab's body, where a unit draws it.
      if (PanelUnit* shown = right ? find(Slot::Inspector, panel_name(*right)) : nullptr) shown->draw(ctx, rect_of(r));
      return;
    }
    if (panel != docking::Panel::Canvas) return;  // the other side panels have nothing to show yet
    const theme::Colour& c = palette.canvas_background;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y),
                                              IM_COL32(c[0], c[1], c[2], c[3]));
    if (PanelUnit* shown = centre(ctx)) shown->draw(ctx, rect_of(r));
  };
  dock_view_.set_focus_lost(context.input().focus_lost);
  dock_view_.show(state, ctx.tabs().active_view() != nullptr, dock_rect(area), window_rect(context.window_size()),
                  palette, widgets, body, [&](std::string text) { notices.show(std::move(text)); });
  if (dock_view_.wants_frame()) context.request_repaint();
  // The user closing the side panel on the comments is remembered until
  // they ask for the comments again.
  if (right == RightPanel::Comments && !state.right_panel) ctx.settings().comments_panel_closed = true;
}

// Each bar is cut from what the earlier ones left, and the remainder is returned. A bar of no
// thickness is skipped for this frame.
Rect PanelHost::draw_bars(Ctx& ctx, Rect area) {
  if (bare(ctx)) return area;
  for (BarUnit* bar : bars_) {
    const float thickness = ui_scale::px(bar->thickness(ctx));
    if (thickness <= 0) continue;
    const Rect strip = take_strip(*bar, thickness, area);
    // A window of its own, so that the bar lays its items out from its corner.
    ImGui::SetCursorScreenPos(ImVec2(strip[0], strip[1]));
    // Sizes are kept to at least 1 because ImGui reads 0 as all the space that remains. The key
    // makes the child's ID, so it must differ between bars.
    ImGui::BeginChild(("##bar-" + std::string(bar->key())).c_str(),
                      ImVec2(std::max(strip[2] - strip[0], 1.0f), std::max(strip[3] - strip[1], 1.0f)), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    bar->draw(ctx, strip);
    // ImGui wants EndChild whatever BeginChild returned.
    ImGui::EndChild();
  }
  return area;
}

// Works on its own copy of the area and draws nothing; its test for thickness must stay in step
// with draw_bars().
Rect PanelHost::inside_bars(const Ctx& ctx, Rect area) const {
  if (bare(ctx)) return area;
  for (const BarUnit* bar : bars_) {
    const float thickness = ui_scale::px(bar->thickness(ctx));
    if (thickness > 0) take_strip(*bar, thickness, area);
  }
  return area;
}

float PanelHost::margin() { return ui_scale::px(kMargin); }

// With a margin of 8 and one top bar of 40, a window of 1000 by 800 leaves 8, 48 to 992, 792.
Rect PanelHost::workspace_area(const Ctx& ctx, shell::Size window) const {
  const float edge = bare(ctx) ? 0 : margin();
  const Rect inside = inside_bars(ctx, {0, 0, window.width, window.height});
  return {inside[0] + edge, inside[1] + edge, inside[2] - edge, inside[3] - edge};
}

// Follows the same choice of layout as draw(), and gives the whole workspace where the docking has
// no canvas body.
Rect PanelHost::centre_area(const Ctx& ctx, const docking::DockState& state, shell::Size window) const {
  const Rect area = workspace_area(ctx, window);
  if (mode_ == Mode::Read || bare(ctx)) return area;
  const auto body = docking::canvas_body(state, true, dock_rect(area), window_rect(window));
  return body ? rect_of(*body) : area;
}

}  // namespace vl::desktop
