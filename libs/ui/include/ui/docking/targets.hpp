// Where a dragged tab may be dropped: the zones of a group's rectangle,
// their preview rectangles, and the search over the groups drawn this frame.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "ui/docking/model.hpp"
#include "ui/layout/geometry.hpp"

namespace vl::ui::docking {

// One drawn tab group or stack entry, in drawing order.
struct GroupHit {
  // Panels with their tab rectangles; a tab hidden in the overflow has an
  // empty rectangle (min +inf, max -inf).
  std::vector<std::pair<PanelId, Rect>> tabs;
  Rect rect;
  std::optional<Rect> header;  // the tab strip; absent without a tab bar
  bool can_split = true;       // edge drops: docked groups only
  bool joinable = false;       // the active panel's permission; false without a tab bar
  PanelId panel;               // the active panel
};

struct DropTarget {
  PanelId anchor;
  Placement placement;
  Rect preview;
  std::optional<Rect> insertion_bar;  // tab targets only
};

// Header band (the top min(header_height, height)): Center; else the
// nearest edge when within a quarter of the size, else Center. Ties go
// left, right, top, bottom.
std::optional<Zone> drop_zone_at(const Rect& rect, float header_height, float x, float y);
// The half of rect on the zone's side; the whole rect for Center.
std::optional<Rect> zone_preview_rect(const Rect& rect, Zone zone);
// rect at least 1 x 1, at most the bounds' size, moved inside the bounds;
// unchanged when the bounds are unusable.
Rect constrain_rect(const Rect& rect, const Rect& bounds);

// The group under the pointer, searched from the last drawn, and the
// placement a drop there would have.
std::optional<DropTarget> find_drop_target(const PanelId& dragged, float x, float y,
                                           const std::vector<GroupHit>& groups);

}  // namespace vl::ui::docking
