#include "render/order/reading_order.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vl::render::order {

namespace {

using Indices = std::vector<std::size_t>;

// A stretch of free x, lo < hi.
struct Gap {
  float lo = 0;
  float hi = 0;
};

// Rows of more pieces than this are no columns (a row of spaced-out
// letters, a ruler of numbers): read as they stand.
constexpr std::size_t kMaxPieces = 128;
// Bands overlapping by less than this share of a line height still part.
constexpr float kBandOverlap = 0.1f;

bool is_finite(const Rect& r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

float height(const Rect& r) { return r.y1 - r.y0; }

// Stretches free in both lists at least min_gap wide; none when they are
// more than a row of columns can have, so that a stack never carries a list
// that grows with its height.
std::vector<Gap> intersect(const std::vector<Gap>& a, const std::vector<Gap>& b, float min_gap) {
  std::vector<Gap> out;
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (out.size() > kMaxPieces) return {};
    const float lo = std::max(a[i].lo, b[j].lo);
    const float hi = std::min(a[i].hi, b[j].hi);
    if (hi - lo >= min_gap) out.push_back({lo, hi});
    if (a[i].hi < b[j].hi) {
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

class Cutter {
 public:
  Cutter(std::span<const Item> items, Columns columns) : items_(items), columns_(columns) {}

  void cut(Indices region, int depth) {
    if (region.size() <= 1 || depth >= kMaxDepth) return leaf(std::move(region));
    const float unit = line_unit(region);
    const float min_gap = kMinGutter * unit;
    float x0 = std::numeric_limits<float>::infinity();
    float x1 = -x0;
    for (const std::size_t i : region) {
      x0 = std::min(x0, items_[i].box.x0);
      x1 = std::max(x1, items_[i].box.x1);
    }
    std::vector<Indices> bands = split_bands(std::move(region), unit);
    if (bands.size() == 1) {
      const std::vector<Gap> cuts = gutters(bands[0], free_stretches(bands[0], x0, x1, min_gap), unit);
      if (cuts.empty()) return leaf(std::move(bands[0]));
      return split_columns(bands[0], cuts, depth);
    }
    // Consecutive bands that share free stretches form a stack whose
    // shared stretches may be gutters running its whole height.
    std::vector<std::vector<Gap>> free(bands.size());
    for (std::size_t b = 0; b < bands.size(); ++b) free[b] = free_stretches(bands[b], x0, x1, min_gap);
    std::size_t start = 0;
    std::vector<Gap> shared = free[0];
    for (std::size_t b = 1; b <= bands.size(); ++b) {
      if (b < bands.size()) {
        std::vector<Gap> next = intersect(shared, free[b], min_gap);
        if (!next.empty()) {
          shared = std::move(next);
          continue;
        }
      }
      cut_stack(bands, start, b, shared, unit, depth);
      if (b < bands.size()) {
        start = b;
        shared = free[b];
      }
    }
  }

  std::vector<Indices> take() { return std::move(regions_); }

 private:
  // The median text line height of the region; the median box height when
  // nothing in it holds text; 1 when both are empty.
  float line_unit(const Indices& region) const {
    std::vector<float> heights;
    for (const std::size_t i : region) {
      if (items_[i].line_height > 0 && std::isfinite(items_[i].line_height)) heights.push_back(items_[i].line_height);
    }
    if (heights.empty()) {
      for (const std::size_t i : region) {
        if (height(items_[i].box) > 0) heights.push_back(height(items_[i].box));
      }
    }
    if (heights.empty()) return 1;
    const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    return *middle;
  }

  // Runs of items, by top, that overlap the run above by less than a tenth
  // of a line height are new bands, when they start below its top (items
  // without height at one level are one band).
  std::vector<Indices> split_bands(Indices region, float unit) const {
    std::stable_sort(region.begin(), region.end(),
                     [&](std::size_t a, std::size_t b) { return items_[a].box.y0 < items_[b].box.y0; });
    std::vector<Indices> bands;
    float top = 0;
    float bottom = 0;
    for (const std::size_t i : region) {
      const Rect& box = items_[i].box;
      if (bands.empty() || (box.y0 >= bottom - kBandOverlap * unit && box.y0 > top)) {
        bands.emplace_back();
        top = box.y0;
        bottom = box.y1;
      }
      bands.back().push_back(i);
      bottom = std::max(bottom, box.y1);
    }
    return bands;
  }

  // The stretches of [x0, x1] that no item of the band covers, at least
  // min_gap wide and at least kMinGutter line heights of the items on
  // either side (the word spaces of a large title are no gutters), left to
  // right; those at the ends included, so that a band holding one column
  // only still shares the gutter with its neighbours.
  std::vector<Gap> free_stretches(Indices band, float x0, float x1, float min_gap) const {
    std::sort(band.begin(), band.end(),
              [&](std::size_t a, std::size_t b) { return items_[a].box.x0 < items_[b].box.x0; });
    std::vector<Gap> out;
    float covered = x0;
    float covered_height = 0;  // of the item that reaches furthest right
    for (const std::size_t i : band) {
      const Item& item = items_[i];
      const float wide = std::max(min_gap, kMinGutter * std::max(covered_height, item.line_height));
      if (item.box.x0 - covered >= wide) out.push_back({covered, item.box.x0});
      if (item.box.x1 > covered) {
        covered = item.box.x1;
        covered_height = item.line_height;
      }
    }
    if (x1 - covered >= std::max(min_gap, kMinGutter * covered_height)) out.push_back({covered, x1});
    return out;
  }

  // The stretches that part the group into columns at least kMinColumn
  // line heights wide: stretches with items on both sides, less those next
  // to a narrow piece (the narrowest piece first joins its neighbour
  // across the narrower stretch).
  std::vector<Gap> gutters(const Indices& group, const std::vector<Gap>& stretches, float unit) const {
    float x0 = std::numeric_limits<float>::infinity();
    float x1 = -x0;
    for (const std::size_t i : group) {
      x0 = std::min(x0, items_[i].box.x0);
      x1 = std::max(x1, items_[i].box.x1);
    }
    std::vector<Gap> cuts;
    for (const Gap& g : stretches) {
      if (g.lo > x0 && g.hi < x1) cuts.push_back(g);
    }
    if (cuts.empty() || cuts.size() > kMaxPieces) return {};
    std::vector<float> lo(cuts.size() + 1, std::numeric_limits<float>::infinity());
    std::vector<float> hi(cuts.size() + 1, -std::numeric_limits<float>::infinity());
    for (const std::size_t i : group) {
      const std::size_t k = piece_of(cuts, items_[i].box);
      lo[k] = std::min(lo[k], items_[i].box.x0);
      hi[k] = std::max(hi[k], items_[i].box.x1);
    }
    const float min_column = kMinColumn * unit;
    while (!cuts.empty()) {
      std::size_t narrowest = 0;
      for (std::size_t k = 1; k < lo.size(); ++k) {
        if (!(hi[k] - lo[k] >= hi[narrowest] - lo[narrowest])) narrowest = k;
      }
      if (hi[narrowest] - lo[narrowest] >= min_column) break;
      // Join piece k with piece k + 1 across cut k.
      std::size_t k = narrowest == 0 ? 0 : narrowest - 1;
      if (narrowest > 0 && narrowest < cuts.size() &&
          cuts[narrowest].hi - cuts[narrowest].lo < cuts[k].hi - cuts[k].lo) {
        k = narrowest;
      }
      lo[k] = std::min(lo[k], lo[k + 1]);
      hi[k] = std::max(hi[k], hi[k + 1]);
      lo.erase(lo.begin() + static_cast<std::ptrdiff_t>(k + 1));
      hi.erase(hi.begin() + static_cast<std::ptrdiff_t>(k + 1));
      cuts.erase(cuts.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return cuts;
  }

  // Which piece between the cuts a box lies in: no box of the group
  // crosses a cut.
  static std::size_t piece_of(const std::vector<Gap>& cuts, const Rect& box) {
    const float centre = (box.x0 + box.x1) / 2;
    return static_cast<std::size_t>(
        std::partition_point(cuts.begin(), cuts.end(), [&](const Gap& g) { return g.lo < centre; }) - cuts.begin());
  }

  // Bands [start, end) read as a stack: as columns when they share a
  // gutter, else band by band.
  void cut_stack(std::vector<Indices>& bands, std::size_t start, std::size_t end, const std::vector<Gap>& shared,
                 float unit, int depth) {
    if (end - start >= 2 && !shared.empty()) {
      Indices group;
      for (std::size_t b = start; b < end; ++b) group.insert(group.end(), bands[b].begin(), bands[b].end());
      const std::vector<Gap> cuts = gutters(group, shared, unit);
      if (!cuts.empty()) return split_columns(group, cuts, depth);
    }
    for (std::size_t b = start; b < end; ++b) cut(std::move(bands[b]), depth + 1);
  }

  void split_columns(const Indices& group, const std::vector<Gap>& cuts, int depth) {
    std::vector<Indices> pieces(cuts.size() + 1);
    for (const std::size_t i : group) pieces[piece_of(cuts, items_[i].box)].push_back(i);
    if (columns_ == Columns::RightToLeft) std::reverse(pieces.begin(), pieces.end());
    for (Indices& piece : pieces) cut(std::move(piece), depth + 1);
  }

  void leaf(Indices region) {
    if (region.empty()) return;
    std::sort(region.begin(), region.end());
    regions_.push_back(std::move(region));
  }

  std::span<const Item> items_;
  Columns columns_;
  std::vector<Indices> regions_;
};

}  // namespace

std::vector<std::vector<std::size_t>> reading_regions(std::span<const Item> items, Columns columns) {
  Indices placed;
  Indices unplaced;
  for (std::size_t i = 0; i < items.size(); ++i) (is_finite(items[i].box) ? placed : unplaced).push_back(i);
  Cutter cutter(items, columns);
  cutter.cut(std::move(placed), 0);
  std::vector<Indices> regions = cutter.take();
  if (!unplaced.empty()) regions.push_back(std::move(unplaced));
  return regions;
}

std::vector<std::size_t> reading_order(std::span<const Item> items, Columns columns) {
  std::vector<std::size_t> order;
  order.reserve(items.size());
  for (Indices& region : reading_regions(items, columns)) {
    if (!is_finite(items[region.front()].box)) {
      order.insert(order.end(), region.begin(), region.end());
      continue;
    }
    std::stable_sort(region.begin(), region.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].box.y0 < items[b].box.y0; });
    for (std::size_t start = 0; start < region.size();) {
      const Rect& first = items[region[start]].box;
      std::size_t end = start + 1;
      for (; end < region.size(); ++end) {
        const Rect& box = items[region[end]].box;
        const float overlap = std::min(first.y1, box.y1) - std::max(first.y0, box.y0);
        if (!(overlap > 0.5f * std::min(height(first), height(box)))) break;
      }
      const auto row_start = region.begin() + static_cast<std::ptrdiff_t>(start);
      const auto row_end = region.begin() + static_cast<std::ptrdiff_t>(end);
      if (columns == Columns::RightToLeft) {
        std::stable_sort(row_start, row_end,
                         [&](std::size_t a, std::size_t b) { return items[a].box.x1 > items[b].box.x1; });
      } else {
        std::stable_sort(row_start, row_end,
                         [&](std::size_t a, std::size_t b) { return items[a].box.x0 < items[b].box.x0; });
      }
      order.insert(order.end(), row_start, row_end);
      start = end;
    }
  }
  return order;
}

}  // namespace vl::render::order
