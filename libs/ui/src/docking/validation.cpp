/*
 * Decides whether a docking layout is well formed, and lists the panels in it. The structural
 * check walks the tree with its own work list, then goes through the floating groups; one Checker
 * sees both, so a panel that is docked and also floating counts as a duplicate. The first
 * violation met in that order is the one reported. The listing runs without that check, so it
 * keeps to the same node and panel limits and leaves out what lies beyond them.
 */
#include "ui/docking/model.hpp"

#include <cmath>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/overloaded.hpp"
#include "ui/docking/limits.hpp"

namespace vl::ui::docking {

// Each number is bounded on its own, so x 1000000 with width 1000000 passes.
bool valid_window_rect(const FloatRect& r) {
  for (float v : r)
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
  return r[2] > 0 && r[3] > 0;
}

bool valid_split_size(SplitSize s) {
  if (!std::isfinite(s.payload) || s.payload < 0) return false;
  return s.payload <= (s.kind == SplitSize::Kind::Ratio ? 1.0f : kMaxCoordinate);
}

bool valid_stack_height(std::optional<float> h) { return !h || (std::isfinite(*h) && *h >= 0 && *h <= kMaxCoordinate); }

namespace {

class Checker {
 public:
  DockStatus group(const std::vector<PanelId>& panels, std::uint64_t active) {
    if (panels.size() > kMaxPanels) return base::err(DockError::LimitExceeded);
    // An empty group is accepted only with active 0; with two tabs, 0 and 1 pass and 2 fails.
    if (!(active < panels.size() || (active == 0 && panels.empty()))) return base::err(DockError::ActiveOutOfBounds);
    for (const PanelId& p : panels) VL_CHECK(note(p));
    return base::ok_status<DockError>();
  }

  DockStatus stack(const Stack& s) {
    if (s.entries.size() > kMaxPanels) return base::err(DockError::LimitExceeded);
    for (const StackEntry& e : s.entries) {
      if (!valid_stack_height(e.height)) return base::err(DockError::InvalidGeometry);
      VL_CHECK(note(e.panel));
    }
    return base::ok_status<DockError>();
  }

 private:
  DockStatus note(const PanelId& p) {
    // The limit comes before the insert, so once 4096 panels are seen the next one gives
    // LimitExceeded even if it is a duplicate.
    if (seen_.size() >= kMaxPanels) return base::err(DockError::LimitExceeded);
    if (!seen_.insert(p).second) return base::err(DockError::DuplicatePanel);
    return base::ok_status<DockError>();
  }

  std::unordered_set<std::string_view> seen_;  // views into the layout checked
};

}  // namespace

DockStatus Layout::is_valid() const {
  if (floating.size() > kMaxPanels) return base::err(DockError::LimitExceeded);
  Checker checker;
  if (root) {
    // A work list instead of recursion, which could run out of call stack on a tree whose depth is
    // not known yet. The root has depth 1.
    std::vector<std::pair<const Node*, std::size_t>> work{{&*root, 1}};
    std::size_t counted = 0;
    while (!work.empty()) {
      const Node* node = work.back().first;
      const std::size_t depth = work.back().second;
      work.pop_back();
      if (++counted > kMaxNodes || depth > kMaxDepth) return base::err(DockError::LimitExceeded);
      VL_CHECK(std::visit(base::Overloaded{
                              [&](const Split& s) -> DockStatus {
                                if (!valid_split_size(s.size)) return base::err(DockError::InvalidGeometry);
                                // The list is taken from the back, so second goes in before first.
                                // The first subtree is then finished before the second starts,
                                // which settles the error that is met first.
                                work.emplace_back(&*s.second, depth + 1);
                                work.emplace_back(&*s.first, depth + 1);
                                return base::ok_status<DockError>();
                              },
                              [&](const Tabs& t) { return checker.group(t.panels, t.active); },
                              [&](const Stack& s) { return checker.stack(s); },
                          },
                          node->value));
    }
  }
  for (const Floating& f : floating) {
    // Unlike a tab group in the tree, a floating group may not be empty.
    if (!valid_window_rect(f.rect) || f.panels.empty()) return base::err(DockError::InvalidGeometry);
    VL_CHECK(checker.group(f.panels, f.active));
  }
  return base::ok_status<DockError>();
}

namespace {

// Calls f on every panel in listing order, under the listing's bounds
// (8192 nodes, 4096 panels); stops early when f returns true.
template <typename F>
void for_each_listed(const Layout& l, F f) {
  std::size_t listed = 0;
  auto visit = [&](const PanelId& p) {
    // True means stop, for a spent panel limit as well as for a match.
    if (listed >= kMaxPanels) return true;
    ++listed;
    return f(p);
  };
  if (l.root) {
    std::vector<const Node*> work{&*l.root};
    std::size_t counted = 0;
    while (!work.empty() && listed < kMaxPanels) {
      const Node* node = work.back();
      work.pop_back();
      // Ends only the tree walk; the floating groups are still listed.
      if (++counted > kMaxNodes) break;
      const bool stop = std::visit(base::Overloaded{
                                       [&](const Split& s) {
                                         work.push_back(&*s.second);
                                         work.push_back(&*s.first);
                                         return false;
                                       },
                                       [&](const Tabs& t) {
                                         for (const PanelId& p : t.panels)
                                           if (visit(p)) return true;
                                         return false;
                                       },
                                       [&](const Stack& s) {
                                         for (const StackEntry& e : s.entries)
                                           if (visit(e.panel)) return true;
                                         return false;
                                       },
                                   },
                                   node->value);
      if (stop) return;
    }
  }
  // Empty groups add nothing to listed, so the number of groups needs a bound of its own.
  for (std::size_t i = 0; i < l.floating.size() && i < kMaxPanels; ++i)
    for (const PanelId& p : l.floating[i].panels)
      if (visit(p)) return;
}

}  // namespace

std::vector<PanelId> Layout::panels() const {
  // A layout that passes is_valid is listed whole, since that check has the same limits.
  std::vector<PanelId> out;
  for_each_listed(*this, [&](const PanelId& p) {
    out.push_back(p);
    return false;
  });
  return out;
}

bool Layout::contains(const PanelId& panel) const {
  bool found = false;
  // The assignment is intended: its value ends the walk at the first match, so no later panel can
  // reset found.
  for_each_listed(*this, [&](const PanelId& p) { return found = (p == panel); });
  return found;
}

}  // namespace vl::ui::docking
