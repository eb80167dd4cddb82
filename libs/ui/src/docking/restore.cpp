// Putting a closed panel back where location_of saw it.
#include "ui/docking/model.hpp"

#include <algorithm>
#include <unordered_set>

#include "docking/tree.hpp"
#include "ui/docking/limits.hpp"

namespace vl::ui::docking {
namespace {

DockStatus ok() { return base::ok_status<DockError>(); }
DockStatus fail(DockError e) { return base::err(e); }

Node new_tabs(const PanelId& panel) { return Node{Tabs{{panel}, 0}}; }

// Replaces the first subtree (a node before its children) whose panels are
// exactly the sorted set by a split with the panel on the zone's side.
bool restore_split(Node& node, const std::vector<PanelId>& sorted_set, const PanelId& panel, Zone zone,
                   SplitSize size) {
  std::vector<PanelId> here;
  detail::collect_panels(node, here);
  std::sort(here.begin(), here.end());
  // Both lists are sorted, so this compares sets and ignores tab order. With sibling {a, b} and a
  // root holding a, b and c, the root does not match, the search goes down, and only the child
  // with exactly a and b is wrapped.
  if (here == sorted_set) {
    const bool horizontal = zone == Zone::Left || zone == Zone::Right;
    const bool new_first = zone == Zone::Left || zone == Zone::Top;
    // The old subtree has to be moved out before node is overwritten, since it becomes a child of
    // the new split.
    Node old = std::move(node);
    Node added = new_tabs(panel);
    node = Node{Split{horizontal ? SplitAxis::Horizontal : SplitAxis::Vertical, size,
                      new_first ? std::move(added) : std::move(old), new_first ? std::move(old) : std::move(added)}};
    return true;
  }
  auto* split = std::get_if<Split>(&node.value);
  // The short circuit stops the search after the first replacement, so the panel is inserted once.
  return split && (restore_split(*split->first, sorted_set, panel, zone, size) ||
                   restore_split(*split->second, sorted_set, panel, zone, size));
}

bool alone_in_tabs(const Node& node, const PanelId& panel) {
  const auto* tabs = std::get_if<Tabs>(&node.value);
  return tabs && tabs->panels.size() == 1 && tabs->panels.front() == panel;
}

// Sets the size of the first split that has the panel alone in a direct child. It returns false
// and changes nothing when the panel shares its tabs, because that split's size belongs to the
// whole group.
bool set_split_size_near(Node& node, const PanelId& panel, SplitSize size) {
  auto* split = std::get_if<Split>(&node.value);
  if (!split) return false;
  if (alone_in_tabs(*split->first, panel) || alone_in_tabs(*split->second, panel)) {
    split->size = size;
    return true;
  }
  return set_split_size_near(*split->first, panel, size) || set_split_size_near(*split->second, panel, size);
}

// Turns the panel's one-tab group into a one-entry stack. The open flag and empty height are
// placeholders that restore overwrites right after. A panel that joined an existing group is not
// alone, so that group stays as it is.
bool make_stack_for(Node& node, const PanelId& panel) {
  if (alone_in_tabs(node, panel)) {
    node = Node{Stack{{StackEntry{panel, true, std::nullopt}}}};
    return true;
  }
  auto* split = std::get_if<Split>(&node.value);
  return split && (make_stack_for(*split->first, panel) || make_stack_for(*split->second, panel));
}

// Needs loc.anchor to be set, which restore makes sure of. A side placement with a recorded
// sibling rebuilds the split around that whole subtree, and other placements go next to the anchor
// through OpenAt.
DockStatus restore_docked(Layout& copy, const PanelId& panel, const Location& loc) {
  const PanelId& anchor = *loc.anchor;
  if (!copy.contains(anchor)) return fail(DockError::DestinationMissing);
  const auto* split = std::get_if<SplitPlacement>(&loc.placement);
  if (split && split->zone != Zone::Center && !loc.sibling.empty()) {
    if (loc.sibling.size() > kMaxPanels) return fail(DockError::LimitExceeded);
    std::vector<PanelId> sorted = loc.sibling;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts duplicates side by side for adjacent_find. The anchor must also be one of the
    // siblings, as location_of records it.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ||
        !std::binary_search(sorted.begin(), sorted.end(), anchor))
      return fail(DockError::UnsupportedPlacement);
    // If panels have since joined or left the sibling, no subtree has the exact set and the
    // restore fails. A missing size falls back to an even split.
    if (!copy.root || !restore_split(*copy.root, sorted, panel, split->zone, loc.size.value_or(SplitSize::ratio(0.5f))))
      return fail(DockError::DestinationMissing);
    return ok();
  }
  VL_CHECK(detail::apply_unchecked(copy, action::OpenAt{panel, anchor, loc.placement}));
  // Runs after OpenAt because the split to size exists only then. The result is ignored, since a
  // panel that joined a tab group has no split of its own.
  if (loc.size && copy.root) set_split_size_near(*copy.root, panel, *loc.size);
  return ok();
}

}  // namespace

// Works on a copy and assigns it back only at the end, so an early failure leaves the layout as it
// was.
DockStatus Layout::restore(const PanelId& panel, const Location& loc) {
  VL_CHECK(is_valid());
  if (contains(panel)) return fail(DockError::DuplicatePanel);
  if ((loc.size && !valid_split_size(*loc.size)) || (loc.stack && !valid_stack_height(loc.stack->second)))
    return fail(DockError::InvalidGeometry);
  Layout copy = *this;
  if (loc.floating) {
    if (!valid_window_rect(*loc.floating)) return fail(DockError::InvalidGeometry);
    if (!loc.anchor) {
      copy.floating.push_back(Floating{{panel}, 0, *loc.floating});
    } else {
      // The anchor must still be in a floating group. If it has been docked since, the restore
      // fails instead of putting the panel in the docked tree.
      const bool floats = std::any_of(copy.floating.begin(), copy.floating.end(), [&](const Floating& f) {
        return detail::index_of(f.panels, *loc.anchor).has_value();
      });
      if (!floats) return fail(DockError::DestinationMissing);
      VL_CHECK(detail::apply_unchecked(copy, action::OpenAt{panel, *loc.anchor, loc.placement}));
    }
  } else if (!loc.anchor) {
    // No anchor and no rect means the panel was all that was docked, so it can return only to an
    // empty root.
    if (copy.root) return fail(DockError::DestinationMissing);
    copy.root = new_tabs(panel);
  } else {
    VL_CHECK(restore_docked(copy, panel, loc));
  }
  // Comes after the placement, because the entry is looked up in the finished copy. If the panel
  // ended up in plain tabs there is no entry, and the saved state is dropped.
  if (loc.stack) {
    if (copy.root) make_stack_for(*copy.root, panel);
    if (StackEntry* e = detail::stack_entry(copy, panel)) {
      e->open = loc.stack->first;
      e->height = loc.stack->second;
    }
  }
  VL_CHECK(copy.is_valid());
  *this = std::move(copy);
  return ok();
}

}  // namespace vl::ui::docking
