/*
 * Works out how a tiling pattern's cell is laid out. One way sizes a cell image for a single step,
 * with a matrix to draw it and the copies that overlap into it; the other places the cell in
 * device pixels and finds the range of tiles that reach a region. Both return nothing for input
 * that is not finite, an empty box or a zero step.
 */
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
  // The sign of the step is dropped, as a lattice repeats the same both ways. An extent of 25 with
  // a step of 10 gives 0, -10 and -20; an extent within one step gives just 0.
  const double a = std::abs(step);
  std::vector<double> out{0.0};
  for (int k = 1; k < kMaxCopies && k * a < extent; ++k) out.push_back(-k * a);
  return out;
}

}  // namespace

// Lowers the scale only where one step would pass the limit: scale 2, step 5000 and limit 4096
// give 4096 / 5000 = 0.8192. A step that is zero or not finite leaves the scale as it is.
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
  // The box gets at least one pixel and at most kMaxTilingCellSide along each axis; the step,
  // which may be longer than the box, is limited separately below.
  sx = std::min(std::max(sx, 1 / bw), kMaxTilingCellSide / bw);
  sy = std::min(std::max(sy, 1 / bh), kMaxTilingCellSide / bh);
  sx = tiling_cell_scale(sx, x_step, kMaxTilingCellSide);
  sy = tiling_cell_scale(sy, y_step, kMaxTilingCellSide);
  CellGeometry cell;
  // With scale 1.5 and step 10.3 the width is 15.45 rounded to 15, and the scale then becomes 15 /
  // 10.3. The clamp keeps a tiny step from giving an image of no pixels.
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

std::optional<DeviceTiles> device_tiles(const cos::Rect& box, double x_step, double y_step,
                                        const content::Matrix& pattern, const cos::Rect& region,
                                        std::uint64_t max_tiles) {
  for (const double v : {box.x0, box.y0, box.x1, box.y1, x_step, y_step, pattern.a, pattern.b, pattern.c, pattern.d,
                         pattern.e, pattern.f, region.x0, region.y0, region.x1, region.y1}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  if (!(box.x1 > box.x0) || !(box.y1 > box.y0) || x_step == 0 || y_step == 0) return std::nullopt;
  const cos::Rect device = pattern.transform_rect(box);
  const double x0 = std::floor(device.x0);
  const double y0 = std::floor(device.y0);
  const double x1 = std::ceil(device.x1);
  const double y1 = std::ceil(device.y1);
  // Written as a negated comparison so that a NaN from the transform is refused as well.
  if (!(x1 - x0 <= kMaxTilingCellSide) || !(y1 - y0 <= kMaxTilingCellSide)) return std::nullopt;
  DeviceTiles out;
  out.cell = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
  // Steps are directions, so only the linear part of the matrix applies to them, not its
  // translation.
  out.x_step = {pattern.a * x_step, pattern.b * x_step};
  out.y_step = {pattern.c * y_step, pattern.d * y_step};
  // Offsets o for which the cell moved by o reaches into the region, and
  // the tile indices (i, j) with o = i × x_step + j × y_step over them.
  const content::Matrix steps{out.x_step[0], out.x_step[1], out.y_step[0], out.y_step[1], 0, 0};
  // There is no inverse when the two steps are parallel in device space, as they then span no
  // lattice.
  const std::optional<content::Matrix> to_tiles = steps.invert();
  if (!to_tiles) return std::nullopt;
  // A cell 0..10 meets a region 0..100 for offsets between -10 and 100; with a step of 10 those
  // are tiles -1 to 10. For skewed steps the transformed rectangle is a bounding box, so some
  // tiles in the range may miss the region.
  const cos::Rect offsets{region.x0 - x1, region.y0 - y1, region.x1 - x0, region.y1 - y0};
  if (!(offsets.x1 > offsets.x0) || !(offsets.y1 > offsets.y0)) return std::nullopt;
  const cos::Rect tiles = to_tiles->transform_rect(offsets);
  const double i0 = std::floor(tiles.x0);
  const double i1 = std::ceil(tiles.x1);
  const double j0 = std::floor(tiles.y0);
  const double j1 = std::ceil(tiles.y1);
  // Both ends belong to the range, hence the + 1. Counting in doubles keeps a huge range from
  // wrapping before it is compared.
  const double count = (i1 - i0 + 1) * (j1 - j0 + 1);
  if (!std::isfinite(count) || count > static_cast<double>(max_tiles)) return std::nullopt;
  out.i0 = static_cast<int>(i0);
  out.i1 = static_cast<int>(i1);
  out.j0 = static_cast<int>(j0);
  out.j1 = static_cast<int>(j1);
  return out;
}

}  // namespace vl::quenby
