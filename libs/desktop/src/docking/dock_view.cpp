/*
 * Runs the docking surface for one frame in the toolkit. show repairs the workspace, derives the
 * layout to show and has the surface plan the frame from the gathered input; it then paints the
 * docked tree, the floating windows and the drop preview. Actions from the surface, from
 * automation and from the menu gather in one list, applied to the state at the very end, so the
 * frame is planned and painted from a single layout. The open menu's entries and a requested focus
 * are kept from one frame to the next.
 */
#include "desktop/docking/dock_view.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <utility>

#include "dock_paint.hpp"
#include "shell/key.hpp"

namespace vl::desktop::docking {
namespace {

constexpr const char* kMenuId = "##dock-menu";
// Seconds a taken key counts as held already: not a press this frame, and
// too short for the toolkit's key repeat.
constexpr float kTakenKey = 1e-4f;

bool key_pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// window_order looks windows up by the name that show begins them with, so both must come from
// here. The name follows the active panel: another active tab makes it another window to the
// toolkit.
std::string floating_window_name(const dock::PanelId& active) { return "##floating-" + active; }

// The floating windows back to front as the toolkit showed them last
// frame: it brings a clicked window to the front, whatever the layout's
// order.
std::vector<dock::PanelId> window_order(const dock::Layout& layout) {
  std::vector<std::pair<int, dock::PanelId>> known;
  const ImVector<ImGuiWindow*>& windows = ImGui::GetCurrentContext()->Windows;
  for (const dock::Floating& f : layout.floating) {
    // An active index past the panels would read outside the list; such a window is left out of
    // the order.
    if (f.active >= f.panels.size()) continue;
    ImGuiWindow* window = ImGui::FindWindowByName(floating_window_name(f.panels[f.active]).c_str());
    // The toolkit keeps its windows back to front, so the place in its list is the sort key. A
    // window not begun before has no place yet and is left out.
    if (window != nullptr) known.emplace_back(windows.index_from_ptr(windows.find(window)), f.panels[f.active]);
  }
  std::sort(known.begin(), known.end());
  std::vector<dock::PanelId> order;
  for (auto& [at, panel] : known) order.push_back(std::move(panel));
  return order;
}

dock::FrameInput frame_input(const dock::Layout& layout, bool focus_lost) {
  const ImGuiIO& io = ImGui::GetIO();
  dock::FrameInput in;
  in.focused = !focus_lost;
  in.window_order = window_order(layout);
  // Without a valid mouse position the pointer stays empty, and nothing counts as hovered.
  if (ImGui::IsMousePosValid(&io.MousePos)) in.pointer = dock::Point{io.MousePos.x, io.MousePos.y};
  // An open dialog or menu takes the presses and the keys, a text field
  // the keys; a drag under way still ends.
  const bool dialog = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId);
  in.primary_pressed = io.MouseClicked[0] && !dialog;
  in.primary_down = io.MouseDown[0];
  in.primary_released = io.MouseReleased[0];
  in.secondary_clicked = io.MouseClicked[1] && !dialog;
  if (!io.WantTextInput && !dialog) {
    in.escape = key_pressed(shell::Key::Escape);
    in.left = key_pressed(shell::Key::ArrowLeft);
    in.right = key_pressed(shell::Key::ArrowRight);
    in.up = key_pressed(shell::Key::ArrowUp);
    in.down = key_pressed(shell::Key::ArrowDown);
    in.activate = key_pressed(shell::Key::Enter) || key_pressed(shell::Key::Space);
  }
  return in;
}

// The arrow keys that move the focused separator (along its axis) or
// window grip (all four), pressed this frame, are hidden from whatever
// reads them after the surface (the page canvas).
void take_arrow_keys(const dock::DockSurface& surface, const dock::FramePlan& plan) {
  if (!surface.takes_arrow_keys()) return;
  // Both stay true when no separator is active, which is the window grip's case: it moves in all
  // four directions.
  bool across = true, along = true;
  if (const auto path = surface.active_separator())
    for (const dock::SeparatorPlan& s : plan.separators)
      if (s.path == *path) {
        // A separator on the horizontal axis takes left and right and leaves up and down to the
        // page; one on the vertical axis does the reverse.
        along = s.axis == ui::SplitAxis::Horizontal;
        across = !along;
      }
  ImGuiIO& io = ImGui::GetIO();
  const auto take = [&](shell::Key key) {
    float& held = io.KeysDownDuration[static_cast<int>(key)];
    // A duration of exactly 0 marks the frame in which the key went down, and later readers take
    // that as the press. A key held longer has a positive duration and a released one a negative
    // one; both are left alone.
    if (held == 0) held = kTakenKey;
  };
  if (along) {
    take(shell::Key::ArrowLeft);
    take(shell::Key::ArrowRight);
  }
  if (across) {
    take(shell::Key::ArrowUp);
    take(shell::Key::ArrowDown);
  }
}

float text_width(std::string_view text, float size) {
  // Measured with the font that paints the titles, and with an explicit end because a view need
  // not end in a zero byte.
  return dock_font()->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

std::array<float, 4> corners(const ui::Rect& r) { return {r.min_x, r.min_y, r.max_x, r.max_y}; }

std::string path_key(const std::vector<bool>& path) {
  // One digit for each step, so the name is unique to the separator: the path {false, true} gives
  // "split:01" and an empty path "split:".
  std::string key = "split:";
  for (bool second : path) key += second ? '1' : '0';
  return key;
}

bool holds(const std::vector<dock::PanelId>& panels, const dock::PanelId& p) {
  return std::find(panels.begin(), panels.end(), p) != panels.end();
}

// The window in front under the pointer; windows come back to front.
const dock::WindowPlan* window_under(const dock::FramePlan& plan, const std::optional<dock::Point>& p) {
  // No early exit: with windows listed back to front, the last one that contains the point is the
  // one in front.
  const dock::WindowPlan* found = nullptr;
  if (p)
    for (const dock::WindowPlan& w : plan.windows)
      if (w.rect.contains(p->x, p->y)) found = &w;
  return found;
}

void paint_bodies(const dock::FramePlan& plan, const PanelFilter& keep, const DockColours& colours,
                  const DockView::BodyPainter& body) {
  ImDrawList& list = *ImGui::GetWindowDrawList();
  for (const dock::BodyPlan& b : plan.bodies) {
    if (!keep(b.panel)) continue;
    auto panel = panel_of(b.panel);
    list.AddRectFilled(ImVec2(b.rect.min_x, b.rect.min_y), ImVec2(b.rect.max_x, b.rect.max_y), colours.body);
    // A panel ID the program does not know still gets its background, but there is no panel to
    // hand to the painter.
    if (!panel.ok()) continue;
    list.PushClipRect(ImVec2(b.rect.min_x, b.rect.min_y), ImVec2(b.rect.max_x, b.rect.max_y), true);
    body(panel.value(), b.rect);
    list.PopClipRect();
  }
}

// The tabs, separators, buttons and grips as automation sees them: a click
// action on a tab shows it, on a collapse button folds or opens its entry,
// on an overflow button lists what it hides; the grips are there to drag.
// A focus action on a tab gives it the keyboard at the next frame.
void record_items(const dock::FramePlan& plan, const dock::DockStyle& style, const dock::DockHost& host,
                  const std::optional<dock::PanelId>& focused_tab, Widgets& widgets, std::vector<dock::Action>& actions,
                  std::optional<std::vector<dock::MenuEntry>>& menu, std::optional<dock::PanelId>& focus_request) {
  for (const dock::TabPlan& t : plan.tabs) {
    if (widgets.owned_item("tab:" + t.panel, "Tab", host.title(t.panel), corners(t.rect), t.active))
      actions.push_back(dock::action::Activate{t.panel});
    // Kept by the view and handed to the surface with the next frame's input, since this frame's
    // input has already been used.
    if (widgets.owned_focus("tab:" + t.panel, t.panel == focused_tab)) focus_request = t.panel;
  }
  // The result is dropped: a separator is listed for its place and name, and a click on it does
  // nothing.
  for (const dock::SeparatorPlan& s : plan.separators)
    (void)widgets.owned_item(path_key(s.path), "Separator", style.resize_label, corners(s.rect));
  for (const dock::CollapsePlan& c : plan.collapses)
    if (widgets.owned_toggle("collapse:" + c.panel, host.title(c.panel), corners(c.rect), c.open))
      actions.push_back(dock::action::SetStackOpen{c.panel, !c.open});
  // The menu goes where the surface leaves its own, so show opens either one in the same way.
  for (const dock::OverflowPlan& o : plan.overflows)
    if (widgets.owned_item("overflow:" + o.hidden.front(), "Button", style.overflow_label, corners(o.rect)))
      menu = dock::overflow_menu(o.hidden, host);
  for (const dock::WindowPlan& w : plan.windows) {
    if (w.move_grip)
      (void)widgets.owned_item("move-grip:" + w.active, "Button", style.move_label, corners(*w.move_grip));
    (void)widgets.owned_item("resize-grip:" + w.active, "Button", style.window_resize_label, corners(w.resize_grip));
  }
}

}  // namespace

std::vector<dock::Action> DockView::show_menu(Widgets& widgets) {
  std::vector<dock::Action> chosen;
  // The flag is cleared as it is read, so the popup is opened once and not again in each frame
  // that it stays up.
  if (std::exchange(open_menu_, false)) ImGui::OpenPopup(kMenuId);
  // A closed popup ends here, without EndPopup, which the toolkit allows only after a BeginPopup
  // that returned true.
  if (!ImGui::BeginPopup(kMenuId)) return chosen;
  for (const dock::MenuEntry& entry : menu_) {
    // An entry with an action is a choice in itself; one without is the heading of a submenu,
    // followed one level deep.
    if (entry.action) {
      if (widgets.menu_item(entry.label, {})) chosen.push_back(*entry.action);
      continue;
    }
    if (!widgets.submenu(entry.label, !entry.submenu.empty())) continue;
    for (const dock::MenuEntry& sub : entry.submenu)
      if (sub.action && widgets.menu_item(sub.label, {})) chosen.push_back(*sub.action);
    widgets.end_submenu();
  }
  if (!chosen.empty()) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return chosen;
}

void DockView::show(DockState& state, bool document_open, const ui::Rect& area, const ui::Rect& screen,
                    const theme::Palette& palette, Widgets& widgets, const BodyPainter& body, const Notify& notify) {
  // Comes first, since the layout below is derived from the workspace and an invalid one must not
  // reach the surface. The notice goes out in the frame that made the repair.
  if (auto notice = repair_workspace(state)) notify(std::move(*notice));
  // Can hold fewer panels than the workspace, as side panels give way to the page. The local copy
  // serves the whole frame, up to the mapping of split paths at the end.
  const dock::Layout shown = roomy_layout(state, document_open, area, screen);
  shown_ = shown;
  const dock::DockStyle style = dock_style();
  // The measuring function refers to style, which must therefore outlive the host.
  const WorkspaceHost host([&](std::string_view text) { return text_width(text, style.font_size); });
  dock::FrameInput input = frame_input(shown, focus_lost_);
  // Taken out as it is passed on, so one request moves the keyboard once.
  input.focus_tab = std::exchange(focus_request_, std::nullopt);
  dock::FrameOutput out = surface_.frame(shown, area, screen, style, host, input);
  std::vector<dock::Action> actions = std::move(out.actions);

  if (out.plan) {
    const dock::FramePlan& plan = *out.plan;
    // Must follow both frame_input and the surface's frame: hidden any earlier, the arrows would
    // not reach the surface itself.
    take_arrow_keys(surface_, plan);
    const DockColours colours = dock_colours(palette);
    const dock::WindowPlan* front = window_under(plan, input.pointer);
    // A panel counts as docked when none of the plan's windows holds it, so this pass and the
    // window passes do not paint the same panel twice.
    const PanelFilter docked = [&](const dock::PanelId& p) {
      return std::none_of(plan.windows.begin(), plan.windows.end(),
                          [&](const dock::WindowPlan& w) { return holds(w.panels, p); });
    };
    paint_bodies(plan, docked, colours, body);
    // With a window under the pointer the docked tree gets no pointer; otherwise a tab or
    // separator covered by that window would light up through it.
    paint_groups(*ImGui::GetWindowDrawList(), plan, style, host, colours, docked, front ? std::nullopt : input.pointer,
                 surface_.active_separator(), surface_.focused_tab(), true);
    // A new window goes in front of the workspace (one kept behind on focus
    // would start behind it).
    for (const dock::WindowPlan& w : plan.windows) {
      // Set anew in each frame, so the layout decides where a window lies and not the toolkit. The
      // flags against moving and saved settings below keep it that way.
      ImGui::SetNextWindowPos(ImVec2(w.rect.min_x, w.rect.min_y));
      ImGui::SetNextWindowSize(ImVec2(w.rect.width(), w.rect.height()));
      // Without padding and border the window's content matches the planned rectangle. The count
      // popped after End must equal the three pushed here.
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
      ImGui::Begin(floating_window_name(w.active).c_str(), nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                       ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
      const PanelFilter mine = [&](const dock::PanelId& p) { return holds(w.panels, p); };
      // Where windows overlap, the front one alone gets the pointer, so a covered tab or grip does
      // not react.
      const std::optional<dock::Point> pointer = front == &w ? input.pointer : std::nullopt;
      paint_bodies(plan, mine, colours, body);
      ImDrawList& list = *ImGui::GetWindowDrawList();
      paint_groups(list, plan, style, host, colours, mine, pointer, std::nullopt, surface_.focused_tab(), false);
      paint_window_grips(list, w, colours, pointer);
      ImGui::End();
      ImGui::PopStyleVar(3);
    }
    // A dragged tab with the pointer over no drop target would become a window of its own, and its
    // preview is then painted without the fill.
    const auto& drag = surface_.tab_drag();
    const bool floats =
        drag && input.pointer && !dock::find_drop_target(drag->panel, input.pointer->x, input.pointer->y, plan.groups);
    // The foreground list lies over the floating windows too, so the preview is not hidden behind
    // one.
    paint_drop_preview(*ImGui::GetForegroundDrawList(), out, floats, colours);
    record_items(plan, style, host, surface_.focused_tab(), widgets, actions, out.menu, focus_request_);
  }
  if (out.menu) {
    // Kept in the view because a menu arrives in one frame but its popup stays up for many. An
    // empty menu replaces the old entries and opens nothing.
    menu_ = std::move(*out.menu);
    open_menu_ = !menu_.empty();
  }
  // Runs in each frame, with or without a new menu, as an open popup has to be drawn again each
  // time.
  for (dock::Action& chosen : show_menu(widgets)) actions.push_back(std::move(chosen));

  (void)sync_panels(state.workspace, state);  // repaired above: already in step with the flags
  sync_app_flags(state, state.workspace);
  // The layout shown goes along because the split paths in the actions count from it and may have
  // to be mapped to the fuller workspace. An action that is refused gives a notice and the rest
  // still run.
  for (std::string& notice : apply_surface_actions(state, shown, actions)) notify(std::move(notice));
}

}  // namespace vl::desktop::docking
