#include "quenby/pattern_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "quenby/limits.hpp"

namespace vl::quenby {

namespace {

// Copies of a box wider than a step reaching into the cell, per axis.
constexpr int kMaxCopies = 8;

// Offsets k × step (k ≤ 0) whose copy of [lo, lo + extent] reaches into
// [lo, lo + |step|].
std::vector<double> offsets(double extent, double step) {
  const double a = std::abs(step);
  std::vector<double> out{0.0};
  for (int k = 1; k < kMaxCopies && k * a < extent; ++k) out.push_back(-k * a);
  return out;
}

}  // namespace

double tiling_cell_scale(double scale, double step, double limit) {
  const double magnitude = std::abs(step);
  if (std::isfinite(magnitude) && magnitude > 0 && limit < scale * magnitude) return limit / magnitude;
  return scale;
}

std::optional<CellGeometry> tiling_cell_geometry(const cos::Rect& box, double x_step, double y_step,
                                                 const content::Matrix& pattern) {
  const double bw = box.x1 - box.x0;
  const double bh = box.y1 - box.y0;
  for (const double v : {box.x0, box.y0, bw, bh, x_step, y_step, pattern.a, pattern.b, pattern.c, pattern.d}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  if (!(bw > 0) || !(bh > 0) || x_step == 0 || y_step == 0) return std::nullopt;
  double sx = static_cast<float>(std::hypot(pattern.a, pattern.b));
  double sy = static_cast<float>(std::hypot(pattern.c, pattern.d));
  sx = std::min(std::max(sx, 1 / bw), kMaxTilingCellSide / bw);
  sy = std::min(std::max(sy, 1 / bh), kMaxTilingCellSide / bh);
  sx = tiling_cell_scale(sx, x_step, kMaxTilingCellSide);
  sy = tiling_cell_scale(sy, y_step, kMaxTilingCellSide);
  CellGeometry cell;
  cell.width = static_cast<std::uint32_t>(std::clamp(std::round(std::abs(sx * x_step)), 1.0, 65535.0));
  cell.height = static_cast<std::uint32_t>(std::clamp(std::round(std::abs(sy * y_step)), 1.0, 65535.0));
  // One step is exactly the image's width: rounding the scale instead
  // would make the tiles drift by the rounding on every repeat.
  sx = cell.width / std::abs(x_step);
  sy = cell.height / std::abs(y_step);
  cell.transform = content::Matrix::translate(-box.x0, -box.y0).multiply(content::Matrix{sx, 0, 0, sy, 0, 0});
  for (const double dx : offsets(bw, x_step)) {
    for (const double dy : offsets(bh, y_step)) cell.copies.emplace_back(dx, dy);
  }
  return cell;
}

}  // namespace vl::quenby
