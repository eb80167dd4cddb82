// What a headless frame drew, in drawing order: the labels of one role, and
// a click on the widget of a role and label.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/unit_harness.hpp"

namespace vl::desktop::test {

inline std::vector<std::string> labels_of(const a11y::Tree& tree, std::string_view role) {
  std::vector<std::string> labels;
  if (!tree.root) return labels;
  for (const a11y::NodeId id : tree.nodes.at(*tree.root).children) {
    const a11y::Node& node = tree.nodes.at(id);
    if (node.role == role) labels.push_back(node.label.value_or(""));
  }
  return labels;
}

// The widgets of that role and label, in drawing order.
inline std::vector<const a11y::Node*> nodes_of(const a11y::Tree& tree, std::string_view role, std::string_view label) {
  std::vector<const a11y::Node*> found;
  if (!tree.root) return found;
  for (const a11y::NodeId id : tree.nodes.at(*tree.root).children) {
    const a11y::Node& node = tree.nodes.at(id);
    if (node.role == role && node.label == label) found.push_back(&node);
  }
  return found;
}

inline const a11y::Node* node_of(const a11y::Tree& tree, std::string_view role, std::string_view label) {
  for (const auto& [id, node] : tree.nodes) {
    if (node.role == role && node.label == label) return &node;
  }
  return nullptr;
}

// Clicks it through automation; false when the last frame drew no such
// enabled widget.
inline bool click(UnitHarness& h, std::string_view role, std::string_view label) {
  const a11y::Node* node = node_of(h.tree(), role, label);
  if (!node || node->disabled) return false;
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, node->id}});
  return true;
}

}  // namespace vl::desktop::test
