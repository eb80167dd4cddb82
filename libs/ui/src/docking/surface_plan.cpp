/*
 * Turns a docking layout into flat lists of rectangles for one frame: tabs, bodies, separators,
 * stack handles, windows and the groups a drag can hit. plan_frame checks its inputs, then a
 * Planner walks the docked tree and after it the floating groups, each step cutting up its
 * rectangle and appending to one shared FramePlan. Size limits flow upwards from panels to splits,
 * while rectangles flow downwards from the area to the leaves. The order of appending matters:
 * find_drop_target searches the groups from the end, so the frontmost window has to come last.
 */
#include "ui/docking/surface_plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/overloaded.hpp"
#include "ui/tabs.hpp"

namespace vl::ui::docking {
namespace {

constexpr float kGripWidth = 12;
constexpr float kMinTabWidth = 40;
constexpr float kOverflowButtonWidth = 22;
constexpr float kTabPadding = 24;
constexpr float kCollapseWidth = 18;
constexpr float kInf = std::numeric_limits<float>::infinity();
// A hidden tab's rectangle: contains nothing.
constexpr Rect kHiddenTab{kInf, kInf, -kInf, -kInf};

bool all_clear(const PanelPermissions& p) { return !p.movable && !p.floatable && !p.closable && !p.joinable; }

// The minimum wins over a smaller maximum: 200 to 150 becomes 200 to 200. Minima are capped first
// because std::clamp needs its lower bound not to exceed kUnbounded. The cap also brings sums of
// large maxima back into range.
SizeLimits clamped(SizeLimits l) {
  l.min_width = std::min(l.min_width, kUnbounded);
  l.min_height = std::min(l.min_height, kUnbounded);
  l.max_width = std::clamp(l.max_width, l.min_width, kUnbounded);
  l.max_height = std::clamp(l.max_height, l.min_height, kUnbounded);
  return l;
}

// A single panel goes without a bar only if it has none of the four permissions. An empty group
// has no bar either.
bool has_tab_bar(const std::vector<PanelId>& panels, const DockHost& host) {
  return panels.size() > 1 || (panels.size() == 1 && !all_clear(host.permissions(panels.front())));
}

// Tabbed panels share one area, so the group takes the largest minimum and the smallest maximum:
// widths 100 to 300 and 150 to 250 combine to 150 to 250. The header comes on top of the panels'
// own heights, and only when a bar is drawn.
SizeLimits tabs_limits(const std::vector<PanelId>& panels, const DockStyle& style, const DockHost& host) {
  SizeLimits l;
  for (const PanelId& p : panels) {
    const SizeLimits own = host.limits(p);
    l.min_width = std::max({l.min_width, own.min_width, style.min_panel_size});
    l.min_height = std::max({l.min_height, own.min_height, style.min_panel_size});
    l.max_width = std::min(l.max_width, own.max_width);
    l.max_height = std::min(l.max_height, own.max_height);
  }
  if (has_tab_bar(panels, host)) {
    l.min_height += style.header_height;
    l.max_height += style.header_height;
  }
  return clamped(l);
}

// The floating groups in the toolkit's order of their windows; those it
// does not know yet in front, as it puts a new window there.
std::vector<const Floating*> back_to_front(const std::vector<Floating>& floating, std::span<const PanelId> order) {
  std::vector<const Floating*> sorted;
  for (const Floating& f : floating) sorted.push_back(&f);
  // The active panel's position in the order stands for its window. A panel that isn't found, or
  // an active index out of range, ranks as order.size(), behind which nothing sorts, so that group
  // ends up in front.
  const auto rank = [&](const Floating* f) {
    const PanelId* active = f->active < f->panels.size() ? &f->panels[f->active] : nullptr;
    const auto at = active ? std::find(order.begin(), order.end(), *active) : order.end();
    return std::size_t(at - order.begin());
  };
  // Groups missing from the order share one rank; a stable sort keeps them in layout order, so
  // they don't swap places between frames.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const Floating* a, const Floating* b) { return rank(a) < rank(b); });
  return sorted;
}

class Planner {
 public:
  Planner(const DockStyle& style, const DockHost& host, const Rect& screen, FramePlan& out)
      : style_(style), host_(host), screen_(screen), out_(out) {}

  // The path holds one step for each split above this node, false for the first child and true for
  // the second. A rectangle that fails the check drops the whole subtree from the plan.
  void node(const Node& n, const Rect& rect, std::vector<bool>& path) {
    if (!valid_floating_rect(rect)) return;
    std::visit(base::Overloaded{
                   [&](const Split& s) { split(s, rect, path); },
                   [&](const Tabs& t) {
                     if (t.active < t.panels.size()) tab_group(t.panels, t.panels[t.active], rect, false);
                   },
                   [&](const Stack& s) { stack(s, rect); },
               },
               n.value);
  }

  // The size is clamped to the panels' limits first and fitted to the screen second, so the screen
  // has the last word: a minimum width of 400 on a screen 300 wide gives 300.
  void window(const Floating& f) {
    if (f.active >= f.panels.size()) return;
    WindowPlan w;
    w.active = f.panels[f.active];
    w.panels = f.panels;
    w.limits = tabs_limits(f.panels, style_, host_);
    const float width = std::clamp(f.rect[2], w.limits.min_width, w.limits.max_width);
    const float height = std::clamp(f.rect[3], w.limits.min_height, w.limits.max_height);
    w.rect = constrain_rect(Rect::from_xywh(f.rect[0], f.rect[1], width, height), screen_);
    // Moving the window moves its whole group, so one immovable panel pins it.
    w.movable =
        std::all_of(f.panels.begin(), f.panels.end(), [&](const PanelId& p) { return host_.permissions(p).movable; });
    // The grip sits in the bottom right corner; the max keeps it inside a window narrower or lower
    // than the grip itself.
    const float gx = std::max(w.rect.max_x - kGripWidth, w.rect.min_x);
    const float gy = std::max(w.rect.max_y - kGripWidth, w.rect.min_y);
    w.resize_grip = Rect{gx, gy, w.rect.max_x, w.rect.max_y};
    // Must run before the push below, which moves w away.
    w.move_grip = tab_group(f.panels, w.active, w.rect, true);
    out_.windows.push_back(std::move(w));
  }

 private:
  void split(const Split& s, const Rect& rect, std::vector<bool>& path) {
    // The first call only measures: it gives the length to share out and where the stored size
    // would put the separator. The position is then clamped to what both subtrees' limits allow,
    // and the second call cuts the rectangle there.
    auto stored = split_rect(rect, s.axis, s.size, style_.gap, 0);
    if (!stored) return;
    const auto [low, high] = split_position_range(stored->available, s.axis, node_limits(*s.first, style_, host_),
                                                  node_limits(*s.second, style_, host_));
    auto rects =
        split_rect(rect, s.axis, SplitSize::fixed_first(std::clamp(stored->first_length, low, high)), style_.gap, 0);
    if (!rects) return;
    // The path is shared by the whole walk, so each push needs its pop before the separator copies
    // it. The separator's path then names this split itself: empty for the root, {true} for a
    // split that is the root's second child.
    path.push_back(false);
    node(*s.first, rects->first, path);
    path.back() = true;
    node(*s.second, rects->second, path);
    path.pop_back();
    // The plan carries the stored size unchanged beside the clamped rectangles, so clamping never
    // alters the layout.
    out_.separators.push_back(SeparatorPlan{path, s.axis, rects->separator, *rects, s.size, low, high});
  }

  // Returns the move grip of a floating group.
  std::optional<Rect> tab_group(const std::vector<PanelId>& panels, const PanelId& active, const Rect& rect,
                                bool floating) {
    // Without a bar the body fills the whole rectangle. The hit has no header, no tabs and isn't
    // joinable, so a drop can only split it, and only when docked.
    if (!has_tab_bar(panels, host_)) {
      body(active, rect);
      out_.groups.push_back(GroupHit{{}, rect, std::nullopt, !floating, false, active});
      return std::nullopt;
    }
    const Rect header{rect.min_x, rect.min_y, rect.max_x, rect.min_y + std::min(style_.header_height, rect.height())};
    std::optional<Rect> grip;
    float left = header.min_x;
    // The grip takes the left end of the header, and the tabs start where it stops.
    if (floating) {
      grip = Rect{header.min_x, header.min_y, std::min(header.min_x + kGripWidth, header.max_x), header.max_y};
      left = grip->max_x;
    }
    float actions = host_.header_actions_width(panels, active, floating);
    // A width that isn't finite counts as zero. Otherwise the actions get at most the room right
    // of the grip, so the tab strip's width can't turn negative.
    actions = std::isfinite(actions) ? std::clamp(actions, 0.0f, std::max(header.max_x - left, 0.0f)) : 0.0f;
    const float strip_right = header.max_x - actions;

    std::vector<float> desired;
    std::size_t active_index = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
      desired.push_back(host_.tab_text_width(panels[i]) + kTabPadding);
      if (panels[i] == active) active_index = i;
    }
    const TabStripLayout strip =
        tab_strip_layout(desired, active_index, strip_right - left, kMinTabWidth, kOverflowButtonWidth);
    // The header to hit starts after the grip but runs on beneath the actions, so a drop there
    // still counts as one on the tab bar.
    GroupHit hit{{},
                 rect,
                 Rect{left, header.min_y, header.max_x, header.max_y},
                 !floating,
                 host_.permissions(active).joinable,
                 active};
    // Each panel gets a slot, shown or not, so that the strip's indices fit both lists and a drop
    // can tell which panels belong to the group. Shown tabs overwrite their slot below.
    for (const PanelId& p : panels) hit.tabs.emplace_back(p, kHiddenTab);
    float x = left;
    // Tabs are laid edge to edge: from a left of 12, widths 80 and 60 give 12 to 92 and 92 to 152.
    // The index i refers to panels, not to the position in the strip.
    for (const auto& [i, w] : strip.tabs) {
      const Rect tab{x, header.min_y, x + w, header.max_y};
      hit.tabs[i].second = tab;
      out_.tabs.push_back(TabPlan{panels[i], tab, i == active_index, host_.permissions(panels[i]).movable, rect});
      x += w;
    }
    if (!strip.hidden.empty() && strip.overflow_width > 0) {
      OverflowPlan overflow{Rect{x, header.min_y, x + strip.overflow_width, header.max_y}, {}};
      for (std::size_t i : strip.hidden) overflow.hidden.push_back(panels[i]);
      out_.overflows.push_back(std::move(overflow));
    }
    out_.groups.push_back(std::move(hit));
    body(active, Rect{rect.min_x, header.max_y, rect.max_x, rect.max_y});
    return grip;
  }

  // Headers come first and open bodies share the rest by weight. At height 300 with three entries
  // and a header of 20, 240 is free; weights 100 and 200 get 80 and 160. When the headers alone
  // don't fit, they shrink evenly and nothing is left for bodies: four in a height of 60 get 15
  // each.
  void stack(const Stack& s, const Rect& rect) {
    const std::size_t n = s.entries.size();
    const float height = rect.height();
    const float h = std::min(style_.header_height, height / float(std::max<std::size_t>(n, 1)));
    const float free = std::max(height - std::min(float(n) * style_.header_height, height), 0.0f);
    // A weight is a proportion, not a length. The floor of 1 keeps the total above zero as soon as
    // one entry is open.
    auto weight = [&](const StackEntry& e) { return std::max(e.height.value_or(style_.min_panel_size), 1.0f); };
    double total = 0;
    for (const StackEntry& e : s.entries)
      if (e.open) total += weight(e);
    float y = rect.min_y;
    for (std::size_t i = 0; i < n; ++i) {
      const StackEntry& e = s.entries[i];
      const float body_height = (e.open && total > 0) ? float(free * weight(e) / total) : 0.0f;
      // Capping at the stack's bottom stops rounding in the shares from pushing the last entry
      // out.
      const Rect entry{rect.min_x, y, rect.max_x, std::min(y + h + body_height, rect.max_y)};
      const Rect header{entry.min_x, entry.min_y, entry.max_x, entry.min_y + std::min(h, entry.height())};
      out_.tabs.push_back(TabPlan{e.panel, header, e.open, host_.permissions(e.panel).movable, entry});
      out_.collapses.push_back(CollapsePlan{
          e.panel,
          Rect{std::max(header.max_x - kCollapseWidth, header.min_x), header.min_y, header.max_x, header.max_y},
          e.open});
      if (e.open) body(e.panel, Rect{entry.min_x, header.max_y, entry.max_x, entry.max_y});
      // Each entry is a group of its own with its header as the only tab, so drops are judged per
      // entry and not for the stack.
      out_.groups.push_back(
          GroupHit{{{e.panel, header}}, entry, header, true, host_.permissions(e.panel).joinable, e.panel});
      if (e.open && free > 0 && i + 1 < n) {
        // Scale turns weights into lengths: 240 free over a total of 300 is 0.8, so weights 100
        // and 200 span 240 together. The range low to high is in lengths, a and b are weights.
        const float scale = float(free / total);
        const float a = weight(e), b = weight(s.entries[i + 1]);
        // Lifts the minimum to the style's smallest panel, and the maximum with it so the two
        // can't cross.
        auto raised = [&](const PanelId& p) {
          SizeLimits l = host_.limits(p);
          l.min_height = std::max(l.min_height, style_.min_panel_size);
          l.max_height = std::max(l.max_height, l.min_height);
          return l;
        };
        const auto [low, high] =
            split_position_range((a + b) * scale, SplitAxis::Vertical, raised(e.panel), raised(s.entries[i + 1].panel));
        // Two units high across the boundary, cut off at the stack's edges.
        const Rect strip{rect.min_x, std::max(entry.max_y - 1, rect.min_y), rect.max_x,
                         std::min(entry.max_y + 1, rect.max_y)};
        out_.stack_handles.push_back(StackHandlePlan{e.panel, s.entries[i + 1].panel, strip, a, b, scale, low, high});
      }
      y = entry.max_y;
    }
  }

  void body(const PanelId& panel, const Rect& rect) {
    if (valid_floating_rect(rect)) out_.bodies.push_back(BodyPlan{panel, rect});
  }

  // Style, host and plan are borrowed and must outlive the planner; the screen is copied.
  const DockStyle& style_;
  const DockHost& host_;
  Rect screen_;
  FramePlan& out_;
};

}  // namespace

// NaN and infinity are refused because they would spread through the sums into planned rectangles.
bool DockStyle::is_valid() const {
  return std::isfinite(header_height) && std::isfinite(gap) && std::isfinite(min_panel_size) &&
         std::isfinite(border_width) && std::isfinite(font_size) && header_height > 0 && font_size > 0;
}

// Along a split's axis the children's limits add up with the gap between them; across it the
// tighter one counts. Minimum heights of 100 and 150 stacked with a gap of 4 need 254.
SizeLimits node_limits(const Node& node, const DockStyle& style, const DockHost& host) {
  return std::visit(base::Overloaded{
                        [&](const Split& s) {
                          const SizeLimits a = node_limits(*s.first, style, host);
                          const SizeLimits b = node_limits(*s.second, style, host);
                          SizeLimits l;
                          if (s.axis == SplitAxis::Vertical) {
                            l = {std::max(a.min_width, b.min_width), a.min_height + b.min_height + style.gap,
                                 std::min(a.max_width, b.max_width), a.max_height + b.max_height + style.gap};
                          } else {
                            l = {a.min_width + b.min_width + style.gap, std::max(a.min_height, b.min_height),
                                 a.max_width + b.max_width + style.gap, std::min(a.max_height, b.max_height)};
                          }
                          return clamped(l);
                        },
                        [&](const Tabs& t) { return tabs_limits(t.panels, style, host); },
                        [&](const Stack& s) {
                          // A closed entry still costs its header and narrows the width, but asks
                          // for no body height. The panels' maximum heights aren't taken into
                          // account here.
                          SizeLimits l;
                          for (const StackEntry& e : s.entries) {
                            const SizeLimits own = host.limits(e.panel);
                            l.min_width = std::max({l.min_width, own.min_width, style.min_panel_size});
                            l.min_height +=
                                style.header_height + (e.open ? std::max(own.min_height, style.min_panel_size) : 0.0f);
                            l.max_width = std::min(l.max_width, own.max_width);
                          }
                          return clamped(l);
                        },
                    },
                    node.value);
}

std::optional<FramePlan> plan_frame(const Layout& layout, const Rect& area, const Rect& screen, const DockStyle& style,
                                    const DockHost& host, std::span<const PanelId> window_order) {
  // A failure here yields no plan at all, never a partial one.
  if (!layout.is_valid() || !style.is_valid() || !valid_floating_rect(area)) return std::nullopt;
  for (const PanelId& p : layout.panels())
    if (!host.limits(p).is_valid()) return std::nullopt;
  FramePlan plan;
  Planner planner(style, host, screen, plan);
  std::vector<bool> path;
  if (layout.root) planner.node(*layout.root, area, path);
  // An unusable screen leaves out the floating windows only; the docked part is still planned.
  if (valid_floating_rect(screen))
    for (const Floating* f : back_to_front(layout.floating, window_order)) planner.window(*f);
  return plan;
}

}  // namespace vl::ui::docking
