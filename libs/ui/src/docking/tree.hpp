// The tree and group operations the edits are made of. They recurse, so
// they run only on layouts that passed the structural check (depth <= 64).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "ui/docking/model.hpp"

namespace vl::ui::docking::detail {

// Removes panels[index]; the shown panel stays shown when it remains, else
// the right-hand neighbour (or the new last tab) is shown.
void remove_from_group(std::vector<PanelId>& panels, std::uint64_t& active, std::size_t index);

std::optional<std::size_t> index_of(const std::vector<PanelId>& panels, const PanelId& panel);

// Whether the subtree holds the panel in one of its leaves.
bool holds(const Node& node, const PanelId& panel);
// Every panel of the subtree in tree order.
void collect_panels(const Node& node, std::vector<PanelId>& out);
std::optional<PanelId> first_panel(const Node& node);

// One leaf or one floating group holds both.
bool in_same_group(const Layout& layout, const PanelId& a, const PanelId& b);

// Takes the panel out, tidying emptied groups and collapsing splits; the
// taken entry, or none when no group holds it.
std::optional<StackEntry> take_panel(Layout& layout, const PanelId& panel);

// Puts the taken entry at anchor and placement.
DockStatus insert_panel(Layout& layout, const PanelId& anchor, const Placement& placement, StackEntry entry);

// One action on the layout as it stands: no permission, no check before
// or after.
DockStatus apply_unchecked(Layout& layout, const Action& a);

// The stack entry of the panel in the tree, if it has one.
StackEntry* stack_entry(Layout& layout, const PanelId& panel);

}  // namespace vl::ui::docking::detail
