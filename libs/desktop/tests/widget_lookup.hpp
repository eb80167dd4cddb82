// Finding what the last frame drew in its accessibility tree, for tests
// that click the application's widgets.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/app.hpp"

namespace vl::desktop {

// The enabled widget of that role with exactly that label.
inline std::optional<a11y::NodeId> enabled_widget(const a11y::Tree& tree, const std::string& role,
                                                  const std::string& label) {
  for (const auto& [id, node] : tree.nodes) {
    if (node.role == role && node.label == label && !node.disabled) return id;
  }
  return std::nullopt;
}
inline std::optional<a11y::NodeId> enabled_widget(const App& app, const std::string& role, const std::string& label) {
  return enabled_widget(app.tree(), role, label);
}

inline std::optional<a11y::NodeId> button(const App& app, const std::string& label) {
  return enabled_widget(app, "Button", label);
}
// The enabled button, else the enabled entry of an open menu, of that label.
inline std::optional<a11y::NodeId> button_or_entry(const App& app, const std::string& label) {
  if (std::optional<a11y::NodeId> found = button(app, label)) return found;
  return enabled_widget(app, "MenuItem", label);
}

// Whether some label reads exactly that text.
inline bool shows_label(const a11y::Tree& tree, const std::string& text) {
  for (const auto& [id, node] : tree.nodes) {
    if (node.role == "Label" && node.label == text) return true;
  }
  return false;
}
inline bool shows_label(const App& app, const std::string& text) { return shows_label(app.tree(), text); }

}  // namespace vl::desktop
