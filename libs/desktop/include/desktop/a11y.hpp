// The accessibility tree the program's widgets record each frame: what
// automation inspects and acts on. Node ids are the widgets' own ids
// (below 2^53, so JSON numbers carry them exactly) and hold only while the
// widget stays on screen.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vl::desktop::a11y {

using NodeId = std::uint64_t;

struct Node {
  NodeId id = 0;
  std::string role;  // "Window", "Button", "Label", "Image", "TextInput", ...
  std::optional<std::string> label;
  std::optional<std::string> value;
  std::optional<std::string> description;
  std::optional<std::array<float, 4>> rect;  // x0, y0, x1, y1 in points
  bool disabled = false;
  bool clickable = false;
  bool focusable = false;
  std::optional<std::string> toggled;  // "true", "false", "mixed"
  std::optional<bool> selected;
  std::vector<NodeId> children;
};

struct Tree {
  std::optional<NodeId> root;
  std::optional<NodeId> focus;
  std::map<NodeId, Node> nodes;
};

}  // namespace vl::desktop::a11y
