/*
 * Sorts boxes into hashed grids of growing cell size and answers which boxes may lie near a query.
 * Adding a box files its number under each cell it covers on one level, or in a plain list when no
 * level suits it. A query reads that list and then its own cells on each level, and marks the
 * boxes it has met so that a box spanning several cells is returned once.
 */
#include "box_index.hpp"

#include <algorithm>
#include <cmath>

namespace vl::forms::detect::detail {

namespace {

// A form's words and fields are a few to a few hundred points long.
constexpr double kFinestCell = 32;
// Cell sides run 32, 512, 8192 and so on up the levels.
constexpr double kLevelStep = 16;
// Cells one box may take on its level.
constexpr std::int64_t kMaxCells = 256;
// Cell numbers are clamped to this: boxes far out share the edge cells.
constexpr double kMaxCellNumber = 1 << 24;

struct Cells {
  std::int64_t x0, y0, x1, y1;
  std::int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

// Rounds down, so -1 with size 32 falls in cell -1 and not 0. Clamping comes before the cast
// because converting an out-of-range double to an integer is undefined; infinities end in the edge
// cells. NaN must be ruled out first with numeric().
std::int64_t cell(double v, double size) {
  return static_cast<std::int64_t>(std::clamp(std::floor(v / size), -kMaxCellNumber, kMaxCellNumber));
}

Cells cells_of(const cos::Rect& box, std::size_t level) {
  const double size = kFinestCell * std::pow(kLevelStep, static_cast<double>(level));
  return {cell(box.x0, size), cell(box.y0, size), cell(box.x1, size), cell(box.y1, size)};
}

bool numeric(const cos::Rect& box) {
  return !std::isnan(box.x0) && !std::isnan(box.y0) && !std::isnan(box.x1) && !std::isnan(box.y1);
}

// The mask keeps the sign bits of a negative y out of the half that holds x. Clamped cell numbers
// fit in 32 bits, so distinct cells get distinct keys.
std::uint64_t key(std::int64_t x, std::int64_t y) {
  return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(y) & 0xffffffffU);
}

}  // namespace

void BoxIndex::add(const cos::Rect& box) {
  const auto index = static_cast<std::uint32_t>(boxes_.size());
  boxes_.push_back(box);
  seen_.push_back(0);
  if (numeric(box)) {
    for (std::size_t level = 0; level < kLevels; ++level) {
      const Cells c = cells_of(box, level);
      // A box from 0,0 to 612,792 covers 20 by 25 cells on level 0, which is 500 and too many; on
      // level 1 it covers 2 by 2 and is stored there.
      if (c.count() > kMaxCells) continue;
      for (std::int64_t x = c.x0; x <= c.x1; ++x) {
        for (std::int64_t y = c.y0; y <= c.y1; ++y) levels_[level][key(x, y)].push_back(index);
      }
      return;
    }
  }
  unplaced_.push_back(index);
}

std::vector<std::uint32_t> BoxIndex::near(const cos::Rect& query) const {
  // A new stamp makes all earlier marks stale without clearing them. When the counter wraps to 0,
  // old marks could match again, so they are reset and counting restarts at 1; 0 stays the mark of
  // a box not yet met.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  std::vector<std::uint32_t> found;
  const auto take = [&](const std::vector<std::uint32_t>& list) {
    for (const std::uint32_t i : list) {
      if (seen_[i] == stamp_) continue;
      seen_[i] = stamp_;
      found.push_back(i);
    }
  };
  take(unplaced_);
  for (std::size_t level = 0; level < kLevels; ++level) {
    const Grid& grid = levels_[level];
    if (grid.empty()) continue;
    const Cells c = numeric(query) ? cells_of(query, level) : Cells{1, 1, 0, 0};
    // With fewer occupied cells than cells in the query, walking the grid is cheaper. A query with
    // NaN has no cells and takes every box.
    if (!numeric(query) || c.count() > static_cast<std::int64_t>(grid.size())) {
      for (const auto& entry : grid) take(entry.second);
      continue;
    }
    for (std::int64_t x = c.x0; x <= c.x1; ++x) {
      for (std::int64_t y = c.y0; y <= c.y1; ++y) {
        if (const auto it = grid.find(key(x, y)); it != grid.end()) take(it->second);
      }
    }
  }
  // Levels and cells are visited in no useful order; sorting the numbers restores insertion order.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace vl::forms::detect::detail
