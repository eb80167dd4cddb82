// Questions about the layout as it is shown, which may differ from the
// stored one by side panels hidden from view: the inspector while no
// document is open, either side panel while the page has no room.
#include "desktop/docking/workspace.hpp"

#include <algorithm>

#include "base/overloaded.hpp"

namespace vl::desktop::docking {
namespace {

// True if the subtree holds at least one panel that is not in excluded. The node is copied into a
// throwaway Layout so that panels() can list it; a subtree of excluded panels only gives false.
bool holds_other_than(const dock::Node& node, const std::vector<dock::PanelId>& excluded) {
  dock::Layout alone{node, {}};
  const auto panels = alone.panels();
  return std::any_of(panels.begin(), panels.end(), [&](const dock::PanelId& p) {
    return std::find(excluded.begin(), excluded.end(), p) == excluded.end();
  });
}

}  // namespace

// Being in the layout is not enough: the panel must be the active tab of its group, floating or
// docked, or an open entry of a stack. The active index is checked against the size first, so an
// empty group shows nothing.
bool panel_is_showing(const dock::Layout& layout, Panel panel) {
  const dock::PanelId id(panel_id(panel));
  for (const dock::Floating& f : layout.floating)
    if (f.active < f.panels.size() && f.panels[f.active] == id) return true;
  if (!layout.root) return false;
  std::vector<const dock::Node*> work{&*layout.root};
  while (!work.empty()) {
    const dock::Node* node = work.back();
    work.pop_back();
    const bool shown =
        std::visit(base::Overloaded{
                       [&](const dock::Split& s) {
                         work.push_back(&*s.second);
                         work.push_back(&*s.first);
                         return false;
                       },
                       [&](const dock::Tabs& t) { return t.active < t.panels.size() && t.panels[t.active] == id; },
                       [&](const dock::Stack& s) {
                         return std::any_of(s.entries.begin(), s.entries.end(),
                                            [&](const auto& e) { return e.panel == id && e.open; });
                       },
                   },
                   node->value);
    if (shown) return true;
  }
  return false;
}

// Turns a path in the shown tree (false is first, true is second) into the path of the matching
// split in the stored tree. Example: with tools hidden from default_layout, the shown root is the
// canvas and inspector split, so the empty path maps to {true}.
std::optional<std::vector<bool>> map_split_path(const Workspace& stored, const dock::Layout& shown,
                                                const std::vector<bool>& path) {
  if (!shown.root || !stored.layout.root) return std::nullopt;
  const dock::Node* target = &*shown.root;
  for (bool second : path) {
    const auto* split = std::get_if<dock::Split>(&target->value);
    if (!split) return std::nullopt;
    target = second ? &*split->second : &*split->first;
  }
  std::vector<dock::PanelId> hidden;
  for (const Panel side : {Panel::Tools, Panel::Inspector}) {
    dock::PanelId id(panel_id(side));
    if (stored.layout.contains(id) && !shown.contains(id)) hidden.push_back(std::move(id));
  }
  std::vector<std::pair<const dock::Node*, std::vector<bool>>> work{{&*stored.layout.root, {}}};
  while (!work.empty()) {
    auto [node, at] = std::move(work.back());
    work.pop_back();
    const auto* split = std::get_if<dock::Split>(&node->value);
    if (!split) continue;
    // A split with nothing but hidden panels on one side has no counterpart in the shown tree, so
    // it is passed over and the search goes on below it.
    if (holds_other_than(*split->first, hidden) && holds_other_than(*split->second, hidden)) {
      // Shown and stored nodes are separate objects, so the match is by value, after closing the
      // hidden panels in a copy of the stored subtree.
      dock::Layout alone{*node, {}};
      for (const dock::PanelId& id : hidden) (void)alone.apply(dock::action::Close{id});  // absent: nothing to close
      if (alone.root && *alone.root == *target) return at;
    }
    // Both branches extend the same prefix, so it is copied before at gets its own step and is
    // moved away.
    std::vector<bool> to_second = at;
    to_second.push_back(true);
    work.emplace_back(&*split->second, std::move(to_second));
    at.push_back(false);
    work.emplace_back(&*split->first, std::move(at));
  }
  return std::nullopt;
}

}  // namespace vl::desktop::docking
