/*
 * Turns one frame of pointer and keyboard input into docking actions, menus and drop previews.
 * DockSurface::frame plans the geometry, then runs press, movement, keys, release and the two drag
 * finishers in that order, each reading the plan and adding to one FrameOutput. The layout is read
 * and never changed here: the caller gets actions, and a drop is first tried on a copy. Between
 * frames the surface keeps what is held and focused, the press point, the last pointer and any tab
 * or window drag. Held elements are stored by identity and looked up again in each new plan, so
 * one that has vanished does nothing.
 */
#include "ui/docking/surface.hpp"

#include <algorithm>
#include <cmath>

namespace vl::ui::docking {
namespace {

// Separators take the pointer this far beyond their strip, across the axis.
constexpr float kGrabMargin = 3;
// Points a handle or grip moves per arrow key.
constexpr float kKeyboardStep = 8;
// A release nearer than this to its press is a click, not a drop.
constexpr float kDragThreshold = 2;
// Offset of a window floated from the context menu.
constexpr float kFloatOffset = 24;
// A floating window never shrinks below this width, nor below the header
// height plus this much.
constexpr float kMinWindowWidth = 40;
constexpr float kMinWindowBodyHeight = 20;

FloatRect xywh(const Rect& r) { return {r.min_x, r.min_y, r.width(), r.height()}; }

// A strip without thickness is not grabbable, even though its widened hit rect would have an area.
bool usable_handle(const Rect& r) { return valid_rect(r) && r.width() > 0 && r.height() > 0; }

bool inside(const Rect& outer, const Rect& inner) {
  return inner.min_x >= outer.min_x && inner.max_x <= outer.max_x && inner.min_y >= outer.min_y &&
         inner.max_y <= outer.max_y;
}

// Clamps the new length, not the delta, so a pointer beyond the limit stops the separator there.
// With a first length of 200, a high limit of 400 and a delta of 300, the change passed on is 200.
// A zero or non-finite delta gives no action.
std::optional<Action> split_moved(const SeparatorPlan& s, float delta) {
  if (!std::isfinite(delta) || delta == 0) return std::nullopt;
  const float first = s.rects.first_length;
  const float moved = std::clamp(first + delta, s.low, s.high);
  auto size = resized_split_size(s.rects, s.stored, moved - first, 0);
  if (!size) return std::nullopt;
  return action::ResizeSplit{s.path, *size};
}

// Moves length between two neighbouring entries and keeps the sum of their weights. Weights times
// scale are on-screen lengths: with weights 100 and 60, scale 2 and a delta of 20, the first grows
// from 200 to 220 on screen, so the weights become 110 and 50. Both actions are needed, or the sum
// would change.
void stack_moved(const StackHandlePlan& h, float delta, std::vector<Action>& out) {
  if (!std::isfinite(delta) || delta == 0 || !(h.scale > 0)) return;
  const float a = h.weight, b = h.next_weight, s = h.scale;
  const float p = std::clamp(a * s + delta, h.low, h.high);
  // These bounds keep both weights between 1 and kUnbounded: the low one stops the neighbour
  // growing too large, the high one leaves it at least 1.
  const float lo = std::max(a + b - kUnbounded, 1.0f);
  const float hi = std::min(a + b - 1, kUnbounded);
  // When the weights add up to less than 2, lo is above hi, so the smaller is taken, as std::clamp
  // needs ordered bounds. A sum of 1.5 gives hi 0.5 and lo 1, so both bounds become 0.5.
  const float na = std::clamp(a + (p - a * s) / s, std::min(lo, hi), hi);
  out.push_back(action::ResizeStack{h.panel, na});
  out.push_back(action::ResizeStack{h.next, a + b - na});
}

// The top left corner stays put and only the size changes. The window is named by its active
// panel, as in the other window actions here.
std::optional<Action> window_resized(const WindowPlan& w, const Rect& screen, const DockStyle& style, float dx,
                                     float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) return std::nullopt;
  const float min_w = std::max(kMinWindowWidth, w.limits.min_width);
  const float min_h = std::max(style.header_height + kMinWindowBodyHeight, w.limits.min_height);
  // The minimum is applied first and the caps last, so a cap wins when they conflict. A width of
  // 100 dragged by -80 is raised from 20 to a minimum of 40, but on a screen 30 wide it ends at
  // 30.
  const float width = std::min({std::max(w.rect.width() + dx, min_w), w.limits.max_width, screen.width()});
  const float height = std::min({std::max(w.rect.height() + dy, min_h), w.limits.max_height, screen.height()});
  return action::MoveFloating{w.active, {w.rect.min_x, w.rect.min_y, width, height}};
}

const WindowPlan* window_of(const FramePlan& plan, const PanelId& active) {
  for (const WindowPlan& w : plan.windows)
    if (w.active == active) return &w;
  return nullptr;
}

bool in_floating_group(const Layout& layout, const PanelId& panel) {
  return std::any_of(layout.floating.begin(), layout.floating.end(), [&](const Floating& f) {
    return std::find(f.panels.begin(), f.panels.end(), panel) != f.panels.end();
  });
}

// Applies the action to a scratch copy to learn whether the policy and the layout accept it. This
// copies the whole layout, so it suits a single drop better than every frame of a drag.
bool tried(const Layout& layout, const Action& a, const DockPolicy& policy) {
  Layout copy = layout;
  return copy.apply(a, policy).ok();
}

}  // namespace

// A vertical split stacks its halves, so the strip grows up and down, and otherwise it grows
// sideways. A strip from y 100 to 104 takes the pointer from 97 to 107.
Rect separator_hit_rect(const SeparatorPlan& s) {
  Rect r = s.rect;
  if (s.axis == SplitAxis::Vertical) {
    r.min_y -= kGrabMargin;
    r.max_y += kGrabMargin;
  } else {
    r.min_x -= kGrabMargin;
    r.max_x += kGrabMargin;
  }
  return r;
}

// Builds entries that carry ready actions, leaving out what the host's permissions forbid.
// Floating needs the panel to be both movable and floatable.
std::vector<MenuEntry> tab_context_menu(const Layout& layout, const PanelId& panel, const Rect& group_rect,
                                        const Rect& screen, const DockStyle& style, const DockHost& host) {
  const PanelPermissions p = host.permissions(panel);
  std::vector<MenuEntry> menu;
  if (p.movable && p.floatable) {
    // The new window keeps the group's size, and constrain_rect gets the shifted rect because the
    // offset may push it past the screen.
    Rect moved{group_rect.min_x + kFloatOffset, group_rect.min_y + kFloatOffset, group_rect.max_x + kFloatOffset,
               group_rect.max_y + kFloatOffset};
    menu.push_back({style.float_label, action::Float{panel, xywh(constrain_rect(moved, screen))}, {}});
  }
  if (p.movable) {
    MenuEntry move{style.move_label, std::nullopt, {}};
    // Each target is another panel whose tabs accept joining. If there is none, the move entry
    // still appears, with an empty submenu.
    for (const PanelId& other : layout.panels())
      if (other != panel && host.permissions(other).joinable)
        move.submenu.push_back({host.title(other), action::Move{panel, other, TabPlacement{}}, {}});
    menu.push_back(std::move(move));
  }
  if (p.closable) menu.push_back({style.close_label, action::Close{panel}, {}});
  return menu;
}

std::vector<MenuEntry> overflow_menu(const std::vector<PanelId>& hidden, const DockHost& host) {
  std::vector<MenuEntry> menu;
  for (const PanelId& p : hidden) menu.push_back({host.title(p), action::Activate{p}, {}});
  return menu;
}

// Lets go of tabs and move grips, the elements that start drags, while a held separator, stack
// handle or resize grip stays held.
void DockSurface::cancel_drags() {
  drag_.reset();
  group_drag_.reset();
  if (std::holds_alternative<TabOf>(held_) || std::holds_alternative<MoveGripOf>(held_)) held_ = None{};
}

std::optional<PanelId> DockSurface::focused_tab() const {
  if (const auto* tab = std::get_if<TabOf>(&focused_)) return tab->panel;
  return std::nullopt;
}

// A held separator takes precedence over a focused one.
std::optional<std::vector<bool>> DockSurface::active_separator() const {
  if (const auto* held = std::get_if<SeparatorAt>(&held_)) return held->path;
  if (const auto* focused = std::get_if<SeparatorAt>(&focused_)) return focused->path;
  return std::nullopt;
}

// Tests in a fixed order and returns the first match: the front window's grips, then separators
// and stack handles when no window is in the way, then collapse buttons, overflow buttons and
// tabs.
DockSurface::Element DockSurface::hit(const FramePlan& plan, Point p) const {
  // The front-most window under the pointer hides everything below it.
  const WindowPlan* window = nullptr;
  // The loop does not stop at a match, so the last window in the plan that contains the point
  // wins, which makes the plan's order back to front.
  for (const WindowPlan& w : plan.windows)
    if (w.rect.contains(p.x, p.y)) window = &w;
  // Over a window, an element counts only if its rect lies wholly within that window, while over
  // the docked area every element qualifies.
  auto eligible = [&](const Rect& r) { return window ? inside(window->rect, r) : true; };
  if (window) {
    if (window->resize_grip.contains(p.x, p.y)) return ResizeGripOf{window->active};
    if (window->move_grip && window->move_grip->contains(p.x, p.y)) return MoveGripOf{window->active};
  }
  if (!window) {
    // Handles are drawn after what they divide, so they win at the edges.
    for (const SeparatorPlan& s : plan.separators)
      if (usable_handle(s.rect) && separator_hit_rect(s).contains(p.x, p.y)) return SeparatorAt{s.path};
    for (const StackHandlePlan& h : plan.stack_handles)
      if (usable_handle(h.rect) && h.rect.contains(p.x, p.y)) return StackHandleOf{h.panel};
  }
  // This list and the two after it are searched backwards, so where rects overlap the one planned
  // later wins.
  for (auto it = plan.collapses.rbegin(); it != plan.collapses.rend(); ++it)
    if (eligible(it->rect) && it->rect.contains(p.x, p.y)) return CollapseOf{it->panel};
  for (auto it = plan.overflows.rbegin(); it != plan.overflows.rend(); ++it)
    if (eligible(it->rect) && it->rect.contains(p.x, p.y)) return OverflowAt{it->rect};
  for (auto it = plan.tabs.rbegin(); it != plan.tabs.rend(); ++it)
    if (eligible(it->rect) && it->rect.contains(p.x, p.y)) return TabOf{it->panel};
  return None{};
}

void DockSurface::press(const FramePlan& plan, const Layout& layout, const Rect& screen, const DockStyle& style,
                        const DockHost& host, const FrameInput& in, FrameOutput& out) {
  // The pointer is dereferenced untested, so frame calls this only when there is one.
  const Point p = *in.pointer;
  // The context menu does not touch what is held or focused, and opens only over a tab.
  if (in.secondary_clicked) {
    const Element under = hit(plan, p);
    if (const auto* tab = std::get_if<TabOf>(&under))
      for (const TabPlan& t : plan.tabs)
        if (t.panel == tab->panel) {
          out.menu = tab_context_menu(layout, t.panel, t.group_rect, screen, style, host);
          break;
        }
  }
  if (!in.primary_pressed) return;
  held_ = hit(plan, p);
  // Kept for release, which measures the distance from here to tell a click from a drag.
  press_ = p;
  focused_ = None{};
  // Only separators and resize grips take focus from a press, since keys can move them. Pressing
  // anything else clears the focus, and tabs gain it through focus_tab in frame.
  if (std::holds_alternative<SeparatorAt>(held_) || std::holds_alternative<ResizeGripOf>(held_)) focused_ = held_;
  if (const auto* tab = std::get_if<TabOf>(&held_)) {
    for (const TabPlan& t : plan.tabs) {
      if (t.panel != tab->panel || !t.draggable || !valid_floating_rect(t.group_rect)) continue;
      // Remembers where in the group the pointer took hold, clamped into its rect, so the floating
      // preview keeps that spot under the pointer.
      const Point offset{std::clamp(p.x - t.group_rect.min_x, 0.0f, t.group_rect.width()),
                         std::clamp(p.y - t.group_rect.min_y, 0.0f, t.group_rect.height())};
      drag_ = TabDrag{t.panel, p, t.group_rect, offset};
      break;
    }
  }
  if (const auto* grip = std::get_if<MoveGripOf>(&held_))
    if (const WindowPlan* w = window_of(plan, grip->panel); w && w->movable)
      group_drag_ = GroupDrag{w->active, xywh(w->rect)};
}

// Applies one frame's pointer travel to the held element. The delta runs from the last pointer
// position and not from the press, because the plan already holds the earlier moves the caller
// applied.
void DockSurface::move_held(const FramePlan& plan, const Rect& screen, const DockStyle& style, const FrameInput& in,
                            Point delta, FrameOutput& out) const {
  if (const auto* sep = std::get_if<SeparatorAt>(&held_)) {
    for (const SeparatorPlan& s : plan.separators)
      if (s.path == sep->path)
        if (auto a = split_moved(s, s.axis == SplitAxis::Vertical ? delta.y : delta.x)) out.actions.push_back(*a);
  } else if (const auto* handle = std::get_if<StackHandleOf>(&held_)) {
    for (const StackHandlePlan& h : plan.stack_handles)
      if (h.panel == handle->panel) stack_moved(h, delta.y, out.actions);
  } else if (const auto* grip = std::get_if<MoveGripOf>(&held_)) {
    const WindowPlan* w = window_of(plan, grip->panel);
    // On Escape or loss of focus no further move is sent, since finish_group_drag answers with the
    // starting rect.
    if (w && w->movable && group_drag_ && !in.escape && in.focused && std::isfinite(delta.x) &&
        std::isfinite(delta.y) && (delta.x != 0 || delta.y != 0)) {
      Rect moved{w->rect.min_x + delta.x, w->rect.min_y + delta.y, w->rect.max_x + delta.x, w->rect.max_y + delta.y};
      out.actions.push_back(action::MoveFloating{w->active, xywh(constrain_rect(moved, screen))});
    }
  } else if (const auto* resize = std::get_if<ResizeGripOf>(&held_)) {
    if (const WindowPlan* w = window_of(plan, resize->panel))
      if (auto a = window_resized(*w, screen, style, delta.x, delta.y)) out.actions.push_back(*a);
  }
}

void DockSurface::keys(const FramePlan& plan, const Rect& screen, const DockStyle& style, const FrameInput& in,
                       FrameOutput& out) const {
  if (const auto* sep = std::get_if<SeparatorAt>(&focused_)) {
    for (const SeparatorPlan& s : plan.separators) {
      if (s.path != sep->path) continue;
      const bool vertical = s.axis == SplitAxis::Vertical;
      // Opposite arrows cancel to zero, which split_moved turns into no action.
      float delta = 0;
      if (vertical ? in.up : in.left) delta -= kKeyboardStep;
      if (vertical ? in.down : in.right) delta += kKeyboardStep;
      if (auto a = split_moved(s, delta)) out.actions.push_back(*a);
    }
  } else if (const auto* tab = std::get_if<TabOf>(&focused_)) {
    if (in.activate) out.actions.push_back(action::Activate{tab->panel});
  } else if (const auto* grip = std::get_if<ResizeGripOf>(&focused_)) {
    if (const WindowPlan* w = window_of(plan, grip->panel)) {
      const float dx = (in.right ? kKeyboardStep : 0) - (in.left ? kKeyboardStep : 0);
      const float dy = (in.down ? kKeyboardStep : 0) - (in.up ? kKeyboardStep : 0);
      if (auto a = window_resized(*w, screen, style, dx, dy)) out.actions.push_back(*a);
    }
  }
}

// Acts only if the pointer stayed within the threshold: a travel of (1, 1) is about 1.41 and
// counts as a click, while (2, 0) is exactly 2 and does not. It leaves held_ alone, which frame
// clears later.
void DockSurface::release(const FramePlan& plan, const DockHost& host, Point p, FrameOutput& out) const {
  const bool click = press_ && std::hypot(p.x - press_->x, p.y - press_->y) < kDragThreshold;
  if (!click) return;
  if (const auto* tab = std::get_if<TabOf>(&held_)) {
    out.actions.push_back(action::Activate{tab->panel});
  } else if (const auto* collapse = std::get_if<CollapseOf>(&held_)) {
    for (const CollapsePlan& c : plan.collapses)
      if (c.panel == collapse->panel) out.actions.push_back(action::SetStackOpen{c.panel, !c.open});
  } else if (const auto* overflow = std::get_if<OverflowAt>(&held_)) {
    // Overflow buttons have no panel of their own, so they are matched by their rect, which must
    // be unchanged since the press.
    for (const OverflowPlan& o : plan.overflows)
      if (o.rect == overflow->rect) out.menu = overflow_menu(o.hidden, host);
  }
}

// Decides whether a window drag goes on, ends or is undone. Its moves were already sent frame by
// frame by move_held, so a normal release only forgets the drag.
void DockSurface::finish_group_drag(const Layout& layout, const DockHost& host, const FrameInput& in,
                                    FrameOutput& out) {
  if (!group_drag_) return;
  const Floating* group = nullptr;
  for (const Floating& f : layout.floating)
    if (std::find(f.panels.begin(), f.panels.end(), group_drag_->panel) != f.panels.end()) group = &f;
  // One immovable panel is enough to stop the whole group. The permissions are asked again each
  // frame, so a change during the drag ends it.
  const bool movable = group && std::all_of(group->panels.begin(), group->panels.end(),
                                            [&](const PanelId& p) { return host.permissions(p).movable; });
  if (movable && !in.escape && in.focused && in.primary_down) return;
  // Cancelling sends the rect saved at the press. If the group is gone or may no longer move,
  // nothing is sent.
  if (movable && (in.escape || !in.focused))
    out.actions.push_back(action::MoveFloating{group_drag_->panel, group_drag_->rect});
  group_drag_.reset();
}

// Follows a dragged tab: while the button is down it only shows a preview, and on release it sends
// at most one Move or Float.
void DockSurface::drop(const Layout& layout, const FramePlan& plan, const Rect& screen, const DockHost& host,
                       const FrameInput& in, FrameOutput& out) {
  if (!drag_) return;
  // A button that is up without a release in this frame also cancels, so a release that went
  // unreported cannot leave the drag running.
  if (in.escape || !in.focused || !layout.contains(drag_->panel) || (!in.primary_down && !in.primary_released)) {
    drag_.reset();
    return;
  }
  // Without a pointer there is no position to test, so the drag waits, unless the button was
  // released, which ends it without a drop.
  if (!in.pointer) {
    if (in.primary_released) drag_.reset();
    return;
  }
  const Point p = *in.pointer;
  // Copied because drag_ is reset below while the values are still needed for the action.
  const TabDrag drag = *drag_;
  const auto target = find_drop_target(drag.panel, p.x, p.y, plan.groups);
  const bool floatable = host.permissions(drag.panel).floatable;
  // Places the window so the grab point stays under the pointer: a pointer at (300, 200) with an
  // offset of (40, 10) puts its corner at (260, 190) before it is constrained to the screen.
  const Rect window = constrain_rect(
      Rect::from_xywh(p.x - drag.grab_offset.x, p.y - drag.grab_offset.y, drag.rect.width(), drag.rect.height()),
      screen);
  if (in.primary_down && !in.primary_released) {
    if (target) {
      out.preview = target->preview;
      out.insertion_bar = target->insertion_bar;
    } else if (floatable) {
      out.preview = window;
    }
    return;
  }
  drag_.reset();
  // Uses the same distance and threshold as release, so one gesture activates the tab or drops it,
  // but not both.
  if (std::hypot(p.x - drag.press.x, p.y - drag.press.y) < kDragThreshold) return;
  std::optional<Action> a;
  if (target) {
    a = action::Move{drag.panel, target->anchor, target->placement};
  } else if (floatable && !(drag.rect.contains(p.x, p.y) && !in_floating_group(layout, drag.panel))) {
    a = action::Float{drag.panel, xywh(window)};
  }
  // A drop that the layout or the host refuses is silently discarded.
  if (a && tried(layout, *a, host)) out.actions.push_back(*a);
}

// Call once per frame with the current layout, because movement is measured between calls. The
// order matters: press sets held_ before the later steps read it, and held_ is cleared only after
// release has used it.
FrameOutput DockSurface::frame(const Layout& layout, const Rect& area, const Rect& screen, const DockStyle& style,
                               const DockHost& host, const FrameInput& in) {
  FrameOutput out;
  out.plan = plan_frame(layout, area, screen, style, host, in.window_order);
  // Without a plan nothing can be looked up, so drags and the held element are dropped. The
  // pointer is still stored, so the next delta does not span the gap.
  if (!out.plan) {
    cancel_drags();
    held_ = None{};
    last_pointer_ = in.pointer;
    return out;
  }
  const FramePlan& plan = *out.plan;
  if (in.pointer && (in.primary_pressed || in.secondary_clicked)) press(plan, layout, screen, style, host, in, out);
  const auto has_tab = [&](const PanelId& p) {
    return std::any_of(plan.tabs.begin(), plan.tabs.end(), [&](const TabPlan& t) { return t.panel == p; });
  };
  if (in.focus_tab && has_tab(*in.focus_tab)) focused_ = TabOf{*in.focus_tab};
  // Tab focus ends on Escape or when the tab is no longer in the plan, which keeps the activate
  // key from reaching a hidden tab.
  if (const auto tab = focused_tab(); tab && (in.escape || !has_tab(*tab))) focused_ = None{};
  // The frame of the press is skipped, because its travel happened before the element was held.
  // The release frame is included, so the last stretch counts.
  if (in.pointer && last_pointer_ && (in.primary_down || in.primary_released) && !in.primary_pressed)
    move_held(plan, screen, style, in, Point{in.pointer->x - last_pointer_->x, in.pointer->y - last_pointer_->y}, out);
  // Keys are ignored while an element is held with the button down, so that arrows and pointer do
  // not both move it in one frame.
  if (std::holds_alternative<None>(held_) || !in.primary_down) keys(plan, screen, style, in, out);
  if (in.primary_released && in.pointer) release(plan, host, *in.pointer, out);
  finish_group_drag(layout, host, in, out);
  drop(layout, plan, screen, host, in, out);
  // Also clears when the button is up without a reported release.
  if (in.primary_released || !in.primary_down) held_ = None{};
  last_pointer_ = in.pointer;
  return out;
}

}  // namespace vl::ui::docking
