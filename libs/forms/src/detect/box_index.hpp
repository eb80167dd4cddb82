// Grids over page space that find the boxes near a query box, so that
// field detection's overlap and label searches stay near linear in the
// number of boxes instead of quadratic.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cos/rect.hpp"

namespace vl::forms::detect::detail {

class BoxIndex {
 public:
  // Boxes keep the index of their insertion, counted from 0.
  void add(const cos::Rect& box);
  // Every box that touches the query box (edges included) and possibly a
  // few more, in insertion order, without repeats.
  std::vector<std::uint32_t> near(const cos::Rect& query) const;
  const cos::Rect& box(std::uint32_t index) const { return boxes_[index]; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(boxes_.size()); }

 private:
  // Each level's cells are 16 times wider than the last; a box goes to the
  // first level where it covers few cells.
  static constexpr std::size_t kLevels = 6;
  using Grid = std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>;

  std::vector<cos::Rect> boxes_;
  std::array<Grid, kLevels> levels_;
  // Boxes with coordinates that are not numbers, or unbounded.
  std::vector<std::uint32_t> unplaced_;
  mutable std::vector<std::uint32_t> seen_;
  mutable std::uint32_t stamp_ = 0;
};

}  // namespace vl::forms::detect::detail
