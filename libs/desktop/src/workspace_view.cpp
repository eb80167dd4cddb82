// The central area of the window: the workspace's docked panels, or in the
// Read mode the document view alone.
#include <imgui.h>

#include "desktop/app.hpp"

namespace vl::desktop {
namespace {

ui::Rect dock_rect(const Rect& r) { return {r[0], r[1], r[2], r[3]}; }
ui::Rect window_rect(shell::Size window) { return {0, 0, window.width, window.height}; }

}  // namespace

void App::draw_workspace(shell::Context& context, shell::Size window) {
  if (mode_ == Mode::Read) {
    draw_document(context, central_area(window));
    return;
  }
  const theme::Palette& palette = theme::palette(dark_in_effect());
  const auto body = [&](docking::Panel panel, const ui::Rect& r) {
    if (panel == docking::Panel::Tools && tool_panel_ == "measure")
      return show_measure_panel({r.min_x, r.min_y, r.max_x, r.max_y});
    if (panel != docking::Panel::Canvas) return;  // the other side panels have nothing to show yet
    const theme::Colour& c = palette.canvas_background;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y),
                                              IM_COL32(c[0], c[1], c[2], c[3]));
    draw_document(context, {r.min_x, r.min_y, r.max_x, r.max_y});
  };
  dock_view_.set_focus_lost(context.input().focus_lost);
  const std::optional<RightPanel> shown = settings_.docking.right_panel;
  dock_view_.show(settings_.docking, active_view() != nullptr, dock_rect(central_area(window)), window_rect(window),
                  palette, widgets_, body, [&](std::string text) { set_notice(std::move(text)); });
  if (dock_view_.wants_frame()) context.request_repaint();
  // The user closing the side panel on the comments is remembered until
  // they ask for the comments again.
  if (shown == RightPanel::Comments && !settings_.docking.right_panel) settings_.comments_panel_closed = true;
}

Rect App::canvas_area(shell::Size window) const {
  if (mode_ == Mode::Read) return central_area(window);
  const auto body = docking::canvas_body(settings_.docking, true, dock_rect(central_area(window)), window_rect(window));
  return body ? Rect{body->min_x, body->min_y, body->max_x, body->max_y} : central_area(window);
}

}  // namespace vl::desktop
