// Where a panel stands, in the form restore can put it back from.
#include "ui/docking/model.hpp"

#include "base/overloaded.hpp"
#include "docking/tree.hpp"

namespace vl::ui::docking {
namespace {

using detail::index_of;

// Describes a place in a tab list by its neighbours: the anchor is the first other panel, and
// before is the panel directly after this one. In [a, b, c], b gives anchor a and before c, while
// c gives anchor a and no before. A panel alone in its list gets neither, and callers read the
// missing anchor as that case.
Location within_group(const std::vector<PanelId>& panels, const PanelId& panel) {
  Location loc;
  for (const PanelId& p : panels)
    if (p != panel) {
      loc.anchor = p;
      break;
    }
  TabPlacement tab;
  if (auto at = index_of(panels, panel); at && *at + 1 < panels.size()) tab.before = panels[*at + 1];
  loc.placement = tab;
  return loc;
}

Zone side_zone(SplitAxis axis, bool in_second) {
  if (axis == SplitAxis::Vertical) return in_second ? Zone::Bottom : Zone::Top;
  return in_second ? Zone::Right : Zone::Left;
}

// Searches depth first and returns nullopt when the panel is not below this node. A result without
// an anchor means that the panel was alone in its group, and the enclosing splits complete it as
// the recursion unwinds.
std::optional<Location> locate(const Node& node, const PanelId& panel) {
  return std::visit(base::Overloaded{
                        [&](const Split& s) -> std::optional<Location> {
                          bool in_second = false;
                          auto loc = locate(*s.first, panel);
                          if (!loc) {
                            loc = locate(*s.second, panel);
                            in_second = true;
                          }
                          // A location that already has an anchor passes up unchanged, so the
                          // innermost split with a panel on its other side is the one that
                          // describes the place.
                          if (!loc || loc->anchor) return loc;
                          const Node& other = in_second ? *s.first : *s.second;
                          auto anchor = detail::first_panel(other);
                          if (!anchor) return loc;
                          loc->anchor = anchor;
                          // The side replaces the empty tab placement: a lone panel in the second
                          // half of a horizontal split gets zone Right.
                          loc->placement = SplitPlacement{side_zone(s.axis, in_second)};
                          loc->size = s.size;
                          loc->sibling.clear();
                          // Records every panel on the other side, because restore finds the
                          // subtree to split again by this exact set.
                          detail::collect_panels(other, loc->sibling);
                          return loc;
                        },
                        [&](const Tabs& t) -> std::optional<Location> {
                          if (!index_of(t.panels, panel)) return std::nullopt;
                          return within_group(t.panels, panel);
                        },
                        [&](const Stack& s) -> std::optional<Location> {
                          std::vector<PanelId> panels;
                          const StackEntry* entry = nullptr;
                          for (const StackEntry& e : s.entries) {
                            panels.push_back(e.panel);
                            if (!entry && e.panel == panel) entry = &e;
                          }
                          if (!entry) return std::nullopt;
                          Location loc = within_group(panels, panel);
                          // The open flag and height are kept even if the entry was alone, and a
                          // split further up then adds only the anchor, placement, size and
                          // sibling.
                          loc.stack = std::pair{entry->open, entry->height};
                          return loc;
                        },
                    },
                    node.value);
}

}  // namespace

base::Result<Location, DockError> Layout::location_of(const PanelId& panel) const {
  VL_CHECK(is_valid());
  // A panel alone in its window leaves with a rect but no anchor, which restore answers by making
  // a new window.
  for (const Floating& f : floating)
    if (index_of(f.panels, panel)) {
      Location loc = within_group(f.panels, panel);
      loc.floating = f.rect;
      return loc;
    }
  if (root)
    if (auto loc = locate(*root, panel)) return std::move(*loc);
  return base::err(DockError::PanelNotFound);
}

}  // namespace vl::ui::docking
