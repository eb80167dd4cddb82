/*
 * Finds where a dragged panel would land and which rectangle to show as a preview.
 * find_drop_target takes the topmost group under the pointer; its header leads to a slot between
 * tabs, and the rest of it to a zone that joins or splits the group. Nothing is kept between
 * calls: the answer depends only on the pointer, the dragged panel and the groups passed in.
 */
#include "ui/docking/targets.hpp"

#include <algorithm>
#include <cmath>

#include "ui/docking/limits.hpp"

namespace vl::ui::docking {
namespace {

// Hidden tabs sit in the hit list with infinite edges, so a finite left edge marks a shown one.
bool usable_tab(const Rect& r) { return valid_rect(r) && std::isfinite(r.min_x); }

// Needs a group with a header. The panel goes before the first shown tab whose middle lies right
// of the pointer: with tabs at 0 to 80 and 80 to 140, x = 50 is past 40 but not 110, so it goes
// before the second and the bar stands at 80.
std::optional<DropTarget> tab_target(const PanelId& anchor, float x, const GroupHit& g) {
  const Rect& header = *g.header;
  std::optional<PanelId> before;
  float insert_x = header.min_x;
  bool found = false;
  for (const auto& [panel, r] : g.tabs) {
    if (!usable_tab(r)) continue;
    if (!found && (r.min_x + r.max_x) * 0.5f > x) {
      before = panel;
      insert_x = r.min_x;
      found = true;
    }
  }
  // Right of every middle means appending: no panel to go before, and the bar follows the last
  // shown tab.
  if (!found) {
    for (const auto& [panel, r] : g.tabs)
      if (usable_tab(r)) insert_x = std::max(insert_x, r.max_x);
    insert_x = std::min(insert_x, header.max_x);
  }
  Rect bar{std::max(insert_x - 1, header.min_x), header.min_y, std::min(insert_x + 1, header.max_x), header.max_y};
  return DropTarget{anchor, TabPlacement{before}, g.rect, bar};
}

}  // namespace

std::optional<Zone> drop_zone_at(const Rect& rect, float header_height, float x, float y) {
  if (!valid_floating_rect(rect) || !std::isfinite(x) || !std::isfinite(y) || !rect.contains(x, y) ||
      !std::isfinite(header_height) || header_height < 0)
    return std::nullopt;
  if (y < rect.min_y + std::min(header_height, rect.height())) return Zone::Center;
  const float u = (x - rect.min_x) / rect.width();
  const float v = (y - rect.min_y) / rect.height();
  // Distances to the edges as fractions of the size. In a 400 by 200 rectangle at the origin, (40,
  // 100) is 0.1 from the left, which is nearest and within a quarter, so Left; (200, 100) is 0.5
  // from each edge, so Center.
  const std::pair<float, Zone> candidates[] = {
      {u, Zone::Left}, {1 - u, Zone::Right}, {v, Zone::Top}, {1 - v, Zone::Bottom}};
  auto best = candidates[0];
  // The strict comparison lets the earlier candidate win a tie, so the exact top left corner gives
  // Left.
  for (const auto& c : candidates)
    if (c.first < best.first) best = c;
  return best.first > 0.25f ? Zone::Center : best.second;
}

// The halves match the even ratio with which insert_in_tree splits a group.
std::optional<Rect> zone_preview_rect(const Rect& r, Zone zone) {
  if (!valid_floating_rect(r)) return std::nullopt;
  const float cx = r.min_x + r.width() * 0.5f;
  const float cy = r.min_y + r.height() * 0.5f;
  switch (zone) {
    case Zone::Left: return Rect{r.min_x, r.min_y, cx, r.max_y};
    case Zone::Right: return Rect{cx, r.min_y, r.max_x, r.max_y};
    case Zone::Top: return Rect{r.min_x, r.min_y, r.max_x, cy};
    case Zone::Bottom: return Rect{r.min_x, cy, r.max_x, r.max_y};
    case Zone::Center: return r;
  }
  return r;
}

// The size is cut to the bounds before the position is set, so the far edge can't push the near
// one out: 900 to 1100 within 0 to 1000 becomes 800 to 1000. Unusable bounds leave the rectangle
// as it is.
Rect constrain_rect(const Rect& rect, const Rect& bounds) {
  if (!valid_floating_rect(bounds)) return rect;
  const float w = std::min(std::max(rect.width(), 1.0f), bounds.width());
  const float h = std::min(std::max(rect.height(), 1.0f), bounds.height());
  const float x = std::min(std::max(rect.min_x, bounds.min_x), bounds.max_x - w);
  const float y = std::min(std::max(rect.min_y, bounds.min_y), bounds.max_y - h);
  return Rect{x, y, x + w, y + h};
}

std::optional<DropTarget> find_drop_target(const PanelId& dragged, float x, float y,
                                           const std::vector<GroupHit>& groups) {
  if (!std::isfinite(x) || !std::isfinite(y) || groups.size() > kMaxPanels) return std::nullopt;
  // Later groups lie on top, so the search runs backwards.
  auto hit = std::find_if(groups.rbegin(), groups.rend(),
                          [&](const GroupHit& g) { return valid_floating_rect(g.rect) && g.rect.contains(x, y); });
  if (hit == groups.rend() || hit->tabs.size() > kMaxPanels) return std::nullopt;
  const GroupHit& g = *hit;
  PanelId anchor = g.panel;
  // The dragged panel can't serve as its own anchor, so another member of the group stands in. If
  // it is alone there, there is no target.
  if (anchor == dragged) {
    auto other = std::find_if(g.tabs.begin(), g.tabs.end(), [&](const auto& t) { return t.first != dragged; });
    if (other == g.tabs.end()) return std::nullopt;
    anchor = other->first;
  }
  // A drop on its own group's header is allowed, which is how tabs are reordered.
  if (g.header && g.header->contains(x, y)) {
    if (!g.joinable) return std::nullopt;
    return tab_target(anchor, x, g);
  }
  std::optional<Zone> zone = Zone::Center;
  // The header has been dealt with above, so a height of zero leaves the whole rectangle to the
  // zones.
  if (g.can_split) zone = drop_zone_at(g.rect, 0, x, y);
  if (!zone) return std::nullopt;
  if (*zone == Zone::Center) {
    // Joining a group the panel is already in would change nothing useful, so the centre of its
    // own group is no target.
    const bool holds_dragged =
        std::any_of(g.tabs.begin(), g.tabs.end(), [&](const auto& t) { return t.first == dragged; });
    if (!g.joinable || holds_dragged) return std::nullopt;
  } else if (!g.can_split) {
    return std::nullopt;
  }
  auto preview = zone_preview_rect(g.rect, *zone);
  if (!preview) return std::nullopt;
  return DropTarget{anchor, SplitPlacement{*zone}, *preview, std::nullopt};
}

}  // namespace vl::ui::docking
