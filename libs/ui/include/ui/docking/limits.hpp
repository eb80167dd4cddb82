// Bounds of a dock layout, all inclusive.
#pragma once

#include <cstddef>

namespace vl::ui::docking {

// Nodes visited by one walk of the tree: bounds the work on a hostile layout.
inline constexpr std::size_t kMaxNodes = 8192;
// Depth of the tree, the root at 1: bounds the recursion of every edit.
inline constexpr std::size_t kMaxDepth = 64;
// Floating groups, panels of one group, entries of one stack, distinct
// panels, panels of a remembered sibling list: a window never holds more.
inline constexpr std::size_t kMaxPanels = 4096;
// Elements of a split path: one fewer than the depth.
inline constexpr std::size_t kMaxPathLength = 63;
// Largest absolute coordinate, length or stack height.
inline constexpr float kMaxCoordinate = 1000000.0f;

}  // namespace vl::ui::docking
