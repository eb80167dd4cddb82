/*
 * Searches and edits a layout: the docked tree of splits, whose leaves are tab groups or stacks,
 * and the flat floating groups beside it. take_panel removes a panel and prunes whatever that
 * leaves empty; insert_panel puts an entry next to an anchor panel. The StackEntry one returns
 * fits the other, so a panel's open state and height can travel from stack to stack. Functions
 * that walk the tree visit a split's first child before its second.
 */
#include "docking/tree.hpp"

#include <algorithm>

#include "base/overloaded.hpp"

namespace vl::ui::docking::detail {
namespace {

bool stack_holds(const Stack& s, const PanelId& panel) {
  return std::any_of(s.entries.begin(), s.entries.end(), [&](const StackEntry& e) { return e.panel == panel; });
}

// Center doesn't count as a side: it joins the anchor's group as a tab placement does.
bool is_side(const Placement& placement) {
  const auto* split = std::get_if<SplitPlacement>(&placement);
  return split && split->zone != Zone::Center;
}

// The index a Tab or Center placement inserts at, among a group's panels.
std::size_t insertion_index(const std::vector<PanelId>& panels, const PanelId& anchor, const Placement& placement) {
  // The callers have handled the sides by now, so a split placement here means Center, and the
  // panel goes right after its anchor: among A, B, C with anchor A that is index 1.
  if (std::holds_alternative<SplitPlacement>(placement)) {
    auto at = index_of(panels, anchor);
    return at ? *at + 1 : panels.size();
  }
  const auto& before = std::get<TabPlacement>(placement).before;
  // If the panel to go before isn't in this group, the new one is appended.
  if (before)
    if (auto at = index_of(panels, *before)) return *at;
  return panels.size();
}

std::vector<PanelId> stack_panels(const Stack& s) {
  std::vector<PanelId> out;
  for (const StackEntry& e : s.entries) out.push_back(e.panel);
  return out;
}

// The subtree without the panel, or none when it vanishes.
std::optional<Node> without(Node node, const PanelId& panel, std::optional<StackEntry>& taken) {
  // When one child vanishes, the other takes the split's place, so no split is left with a single
  // child: taking B from A beside (B beside C) leaves A beside C. If both vanish, so does the
  // split.
  if (auto* split = std::get_if<Split>(&node.value)) {
    auto first = without(std::move(*split->first), panel, taken);
    auto second = without(std::move(*split->second), panel, taken);
    // Both children were moved out for the recursion and have to be put back before the split is
    // returned.
    if (first && second) {
      *split->first = std::move(*first);
      *split->second = std::move(*second);
      return node;
    }
    if (first) return first;
    return second;
  }
  // Once the panel is found, the remaining leaves pass through untouched, so at most one
  // occurrence is removed.
  if (taken) return node;
  if (auto* tabs = std::get_if<Tabs>(&node.value)) {
    auto at = index_of(tabs->panels, panel);
    if (!at) return node;
    remove_from_group(tabs->panels, tabs->active, *at);
    // A tab group stores neither open state nor height, so the entry starts open with no height.
    taken = StackEntry{panel, true, std::nullopt};
    if (tabs->panels.empty()) return std::nullopt;
    return node;
  }
  auto& entries = std::get<Stack>(node.value).entries;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const StackEntry& e) { return e.panel == panel; });
  if (it == entries.end()) return node;
  // A stack's own entry is handed over whole, with its open state and height.
  taken = std::move(*it);
  entries.erase(it);
  if (entries.empty()) return std::nullopt;
  return node;
}

Node new_tabs(const PanelId& panel) { return Node{Tabs{{panel}, 0}}; }

// Inserts into the leaf holding the anchor; false when no leaf holds it.
bool insert_in_tree(Node& node, const PanelId& anchor, const Placement& placement, StackEntry& entry) {
  // The short circuit stops at the first leaf that holds the anchor, so the entry is inserted, and
  // moved from, only once.
  if (auto* split = std::get_if<Split>(&node.value))
    return insert_in_tree(*split->first, anchor, placement, entry) ||
           insert_in_tree(*split->second, anchor, placement, entry);
  if (!holds(node, anchor)) return false;
  if (is_side(placement)) {
    const Zone zone = std::get<SplitPlacement>(placement).zone;
    const bool horizontal = zone == Zone::Left || zone == Zone::Right;
    const bool new_first = zone == Zone::Left || zone == Zone::Top;
    // A side placement splits the whole leaf, not just the anchor: D to the left of a group with A
    // and B gives D beside that group. The old node must be moved out before its place is
    // overwritten.
    Node old = std::move(node);
    Node added = new_tabs(entry.panel);
    // The two conditions are opposites, so each node is moved from exactly once.
    node = Node{Split{horizontal ? SplitAxis::Horizontal : SplitAxis::Vertical, SplitSize::ratio(0.5f),
                      new_first ? std::move(added) : std::move(old), new_first ? std::move(old) : std::move(added)}};
    return true;
  }
  if (auto* tabs = std::get_if<Tabs>(&node.value)) {
    const std::size_t at = insertion_index(tabs->panels, anchor, placement);
    tabs->panels.insert(tabs->panels.begin() + std::ptrdiff_t(at), entry.panel);
    // The inserted panel becomes the shown one.
    tabs->active = at;
    return true;
  }
  auto& entries = std::get<Stack>(node.value).entries;
  // The index is worked out from a plain list of the stack's panels, so stacks and tab groups
  // follow the same insertion rules.
  const std::size_t at = insertion_index(stack_panels(std::get<Stack>(node.value)), anchor, placement);
  entries.insert(entries.begin() + std::ptrdiff_t(at), std::move(entry));
  return true;
}

// The pointer reaches into the stack's vector and is valid only until entries are added or removed
// or the tree is changed.
StackEntry* stack_entry_in(Node& node, const PanelId& panel) {
  if (auto* split = std::get_if<Split>(&node.value)) {
    if (auto* e = stack_entry_in(*split->first, panel)) return e;
    return stack_entry_in(*split->second, panel);
  }
  if (auto* stack = std::get_if<Stack>(&node.value))
    for (StackEntry& e : stack->entries)
      if (e.panel == panel) return &e;
  return nullptr;
}

// The panels of the leaf holding the panel, in the tree.
std::optional<std::vector<PanelId>> leaf_group(const Node& node, const PanelId& panel) {
  // Returns a copy of the leaf's panel list, or nothing if the panel isn't in this subtree.
  return std::visit(base::Overloaded{
                        [&](const Split& s) {
                          auto found = leaf_group(*s.first, panel);
                          return found ? found : leaf_group(*s.second, panel);
                        },
                        [&](const Tabs& t) -> std::optional<std::vector<PanelId>> {
                          if (index_of(t.panels, panel)) return t.panels;
                          return std::nullopt;
                        },
                        [&](const Stack& s) -> std::optional<std::vector<PanelId>> {
                          if (stack_holds(s, panel)) return stack_panels(s);
                          return std::nullopt;
                        },
                    },
                    node.value);
}

}  // namespace

// The index must be in range. The shown panel stays shown even though its index may shift: with A,
// B, C and C active, removing A turns active from 2 into 1.
void remove_from_group(std::vector<PanelId>& panels, std::uint64_t& active, std::size_t index) {
  std::optional<PanelId> shown;
  if (active < panels.size()) shown = panels[active];
  panels.erase(panels.begin() + std::ptrdiff_t(index));
  if (shown)
    if (auto at = index_of(panels, *shown)) {
      active = *at;
      return;
    }
  // If the shown panel itself went, its right neighbour has slid into its place and is shown next.
  // At the end of the list the new last one is: removing C from A, B, C gives 1.
  active = panels.empty() ? 0 : std::min<std::uint64_t>(index, panels.size() - 1);
}

std::optional<std::size_t> index_of(const std::vector<PanelId>& panels, const PanelId& panel) {
  auto it = std::find(panels.begin(), panels.end(), panel);
  if (it == panels.end()) return std::nullopt;
  return std::size_t(it - panels.begin());
}

bool holds(const Node& node, const PanelId& panel) {
  return std::visit(base::Overloaded{
                        [&](const Split& s) { return holds(*s.first, panel) || holds(*s.second, panel); },
                        [&](const Tabs& t) { return index_of(t.panels, panel).has_value(); },
                        [&](const Stack& s) { return stack_holds(s, panel); },
                    },
                    node.value);
}

// Appends without clearing, so the caller's list may already hold panels.
void collect_panels(const Node& node, std::vector<PanelId>& out) {
  std::visit(base::Overloaded{
                 [&](const Split& s) {
                   collect_panels(*s.first, out);
                   collect_panels(*s.second, out);
                 },
                 [&](const Tabs& t) { out.insert(out.end(), t.panels.begin(), t.panels.end()); },
                 [&](const Stack& s) {
                   for (const StackEntry& e : s.entries) out.push_back(e.panel);
                 },
             },
             node.value);
}

std::optional<PanelId> first_panel(const Node& node) {
  return std::visit(base::Overloaded{
                        [&](const Split& s) {
                          // An empty first subtree isn't the end of the search; the second one is
                          // tried as well.
                          auto p = first_panel(*s.first);
                          return p ? p : first_panel(*s.second);
                        },
                        [&](const Tabs& t) -> std::optional<PanelId> {
                          if (t.panels.empty()) return std::nullopt;
                          return t.panels.front();
                        },
                        [&](const Stack& s) -> std::optional<PanelId> {
                          if (s.entries.empty()) return std::nullopt;
                          return s.entries.front().panel;
                        },
                    },
                    node.value);
}

// In the tree only a shared leaf counts. Panels on either side of a split aren't in the same
// group.
bool in_same_group(const Layout& layout, const PanelId& a, const PanelId& b) {
  if (layout.root)
    if (auto group = leaf_group(*layout.root, a); group && index_of(*group, b)) return true;
  return std::any_of(layout.floating.begin(), layout.floating.end(),
                     [&](const Floating& f) { return index_of(f.panels, a) && index_of(f.panels, b); });
}

std::optional<StackEntry> take_panel(Layout& layout, const PanelId& panel) {
  std::optional<StackEntry> taken;
  if (layout.root && holds(*layout.root, panel)) {
    // The root becomes empty when its last panel leaves. Returning here means the floating groups
    // aren't searched for a second occurrence.
    layout.root = without(std::move(*layout.root), panel, taken);
    return taken;
  }
  for (Floating& f : layout.floating)
    if (auto at = index_of(f.panels, panel)) {
      remove_from_group(f.panels, f.active, *at);
      taken = StackEntry{panel, true, std::nullopt};
      break;
    }
  // Empty groups are erased after the loop, as erasing inside it would invalidate the iteration.
  std::erase_if(layout.floating, [](const Floating& f) { return f.panels.empty(); });
  return taken;
}

// Either error leaves the layout as it was. Floating groups are tried first; they are flat lists
// with no tree to split, so a side placement is refused there. They keep only the entry's panel,
// not its open state or height.
DockStatus insert_panel(Layout& layout, const PanelId& anchor, const Placement& placement, StackEntry entry) {
  for (Floating& f : layout.floating) {
    if (!index_of(f.panels, anchor)) continue;
    if (is_side(placement)) return base::err(DockError::UnsupportedPlacement);
    const std::size_t at = insertion_index(f.panels, anchor, placement);
    f.panels.insert(f.panels.begin() + std::ptrdiff_t(at), entry.panel);
    f.active = at;
    return base::ok_status<DockError>();
  }
  if (!layout.root || !insert_in_tree(*layout.root, anchor, placement, entry))
    return base::err(DockError::DestinationMissing);
  return base::ok_status<DockError>();
}

// Gives null for a panel in a tab group or a floating group, as neither has stack entries.
StackEntry* stack_entry(Layout& layout, const PanelId& panel) {
  return layout.root ? stack_entry_in(*layout.root, panel) : nullptr;
}

}  // namespace vl::ui::docking::detail
