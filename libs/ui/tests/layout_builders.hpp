// Short spellings of layouts for the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/docking/model.hpp"

namespace vl::ui::docking::test {

inline Node tabs(std::vector<PanelId> panels, std::uint64_t active = 0) {
  return Node{Tabs{std::move(panels), active}};
}

inline StackEntry entry(PanelId panel, bool open = true, std::optional<float> height = std::nullopt) {
  return StackEntry{std::move(panel), open, height};
}

inline Node stack(std::vector<StackEntry> entries) { return Node{Stack{std::move(entries)}}; }

inline Node hsplit(Node first, Node second, SplitSize size = SplitSize::ratio(0.5f)) {
  return Node{Split{SplitAxis::Horizontal, size, std::move(first), std::move(second)}};
}

inline Node vsplit(Node first, Node second, SplitSize size = SplitSize::ratio(0.5f)) {
  return Node{Split{SplitAxis::Vertical, size, std::move(first), std::move(second)}};
}

inline Layout docked(Node root, std::vector<Floating> floating = {}) {
  return Layout{std::move(root), std::move(floating)};
}

inline Floating floating(std::vector<PanelId> panels, std::uint64_t active = 0, FloatRect rect = {10, 10, 200, 100}) {
  return Floating{std::move(panels), active, rect};
}

// A chain of splits whose deepest leaf lies at the given depth (root 1).
inline Node chain(std::size_t depth) {
  Node node = tabs({"leaf"});
  for (std::size_t d = depth; d > 1; --d) node = hsplit(tabs({"p" + std::to_string(d)}), std::move(node));
  return node;
}

// The leaves joined pairwise, level by level, into one balanced-ish tree
// of splits (n leaves give 2n - 1 nodes).
inline Node balanced(std::vector<Node> leaves) {
  while (leaves.size() > 1) {
    std::vector<Node> next;
    for (std::size_t i = 0; i + 1 < leaves.size(); i += 2) next.push_back(hsplit(leaves[i], leaves[i + 1]));
    if (leaves.size() % 2) next.push_back(leaves.back());
    leaves = std::move(next);
  }
  return std::move(leaves.front());
}

// A balanced-ish layout of n panels in tab groups of four.
inline Layout wide(std::size_t n) {
  std::vector<Node> leaves;
  for (std::size_t i = 0; i < n; i += 4) {
    std::vector<PanelId> group;
    for (std::size_t j = i; j < std::min(n, i + 4); ++j) group.push_back("panel" + std::to_string(j));
    leaves.push_back(tabs(std::move(group)));
  }
  return docked(balanced(std::move(leaves)));
}

}  // namespace vl::ui::docking::test
