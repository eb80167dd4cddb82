#include "paint/mesh_raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "interp/limits.hpp"

namespace vl::interp::detail {

namespace {

// The most cuts a side of a patch.
constexpr int kMaxPatchSteps = 64;
// Most a side's chords may stray from it and a patch's triangles from
// its surface, in device pixels, and from its colours, in 8-bit levels.
constexpr double kSideFlatness = 0.25;
constexpr double kPatchFlatness = 0.5;
constexpr double kPatchColourError = 0.5;

double bernstein(int i, double t) {
  const double s = 1 - t;
  switch (i) {
    case 0: return s * s * s;
    case 1: return 3 * t * s * s;
    case 2: return 3 * t * t * s;
    default: return t * t * t;
  }
}

// A channel from 0..1 as 255ths in 16.16 fixed point, with half a level
// added so that truncating rounds as Colour::rgba8 does (NaN gives 0).
// Values are held within ±2^28 and steps within 255 levels a pixel, so a
// span of any length the raster holds stays within 64 bits.
std::int64_t fixed(double c, double offset) {
  const double v = (255 * c + offset) * 65536;
  constexpr double kMost = 1 << 28;
  return static_cast<std::int64_t>(v > -kMost ? (v < kMost ? v : kMost) : -kMost);
}
// The 8-bit level of a fixed-point value, held within 0..255.
std::uint8_t level(std::int64_t v) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v >> 16, 0, 255)); }

// The least whole number not below v, held within ±1e9 (NaN gives the
// low end); std::ceil is a library call on the baseline instruction set and
// this runs for every row of every triangle.
int ceil_int(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  const int i = static_cast<int>(v);
  return i + (i < v ? 1 : 0);
}

// A patch's 16 points on the device, p[i][j] at 4 × i + j.
using DevicePoints = std::array<std::array<double, 2>, 16>;

DevicePoints device_points(const MeshPatch& p, const content::Matrix& to_device) {
  DevicePoints out;
  for (std::size_t k = 0; k < 16; ++k) {
    const auto [x, y] = to_device.apply(p.points[2 * k], p.points[2 * k + 1]);
    out[k] = {x, y};
  }
  return out;
}

// The sides of a patch as indices of its points: u = 0, u = 1, v = 0,
// v = 1.
constexpr std::array<std::array<std::size_t, 4>, 4> kSides{
    {{0, 1, 2, 3}, {12, 13, 14, 15}, {0, 4, 8, 12}, {3, 7, 11, 15}}};

// Cuts of one side: the fewest, a power of two up to most (itself one),
// whose chords keep within kSideFlatness of the curve. They depend on the
// side's own points only, the same read from either end, so two patches
// sharing a side cut it alike and leave no pixel between them unpainted.
int side_cuts(const DevicePoints& p, const std::array<std::size_t, 4>& side, int most) {
  double bend = 0;
  for (std::size_t i = 0; i + 2 < 4; ++i) {
    for (std::size_t k = 0; k < 2; ++k) {
      bend = std::max(bend, std::abs(p[side[i]][k] - 2 * p[side[i + 1]][k] + p[side[i + 2]][k]));
    }
  }
  // Both coordinates' bounds, taken together as √2 times the larger.
  const double strays = std::sqrt(2.0) * 6 * bend / 8;
  int cuts = 1;
  while (cuts * 2 <= most && strays / (static_cast<double>(cuts) * cuts) > kSideFlatness) cuts *= 2;
  return cuts;
}

// Cuts a side that keep the patch's triangles within kPatchFlatness of
// its surface and kPatchColourError of its bilinear colours. A cubic
// strays from its chord over a step h by at most h² / 8 times its second
// derivative, which the differences of the control points bound (6 times
// the largest second difference along u or v, 9 times the largest mixed
// one); a triangle's diagonal sees all three. Bilinear colours stray from
// a triangle's linear mix by at most h² / 4 times their twist.
int patch_steps(const DevicePoints& p, const MeshPatch& patch, const MeshShade& shade) {
  const auto at = [&](std::size_t i, std::size_t j) { return p[4 * i + j]; };
  double along_u = 0, along_v = 0, mixed = 0;
  for (std::size_t a = 0; a < 4; ++a) {
    for (std::size_t b = 0; b + 2 < 4; ++b) {
      for (std::size_t k = 0; k < 2; ++k) {
        along_u = std::max(along_u, std::abs(at(b, a)[k] - 2 * at(b + 1, a)[k] + at(b + 2, a)[k]));
        along_v = std::max(along_v, std::abs(at(a, b)[k] - 2 * at(a, b + 1)[k] + at(a, b + 2)[k]));
      }
    }
  }
  for (std::size_t i = 0; i + 1 < 4; ++i) {
    for (std::size_t j = 0; j + 1 < 4; ++j) {
      for (std::size_t k = 0; k < 2; ++k) {
        mixed = std::max(mixed, std::abs(at(i, j)[k] - at(i + 1, j)[k] - at(i, j + 1)[k] + at(i + 1, j + 1)[k]));
      }
    }
  }
  // Each coordinate's bound, taken together as √2 times the larger.
  const double shape = std::sqrt(2.0) * (6 * along_u + 18 * mixed + 6 * along_v) / (8 * kPatchFlatness);
  // Colours in levels: sRGB channels, or t over the table's range.
  const std::size_t channels = shade.table ? 1 : 3;
  const double levels = shade.table ? (shade.t1 != shade.t0 ? 255 / std::abs(shade.t1 - shade.t0) : 0) : 255;
  double twist = 0;
  for (std::size_t k = 0; k < channels; ++k) {
    const auto& c = patch.colours;
    twist = std::max(twist, std::abs(static_cast<double>(c[0][k] - c[1][k] + c[2][k] - c[3][k])));
  }
  const double colour = levels * twist / (4 * kPatchColourError);
  const double steps = std::ceil(std::sqrt(std::max(shape, colour)));
  return std::isfinite(steps) ? static_cast<int>(std::clamp(steps, 1.0, double{kMaxPatchSteps})) : kMaxPatchSteps;
}

struct Corner {
  double x = 0;
  double y = 0;
  std::array<double, 3> c{};
};

// The edge from p to q (p above q), where it crosses horizontal lines.
// Both triangles sharing an edge order its ends the same way, so they find
// the same x and leave no gap between them.
struct Edge {
  Edge(const Corner& p, const Corner& q) : x(p.x), y(p.y), slope((q.x - p.x) / (q.y - p.y)) {}
  double at(double row) const { return x + (row - y) * slope; }
  double x, y, slope;
};

class MeshPainter {
 public:
  MeshPainter(DeviceRaster& raster, const MeshShade& shade) : raster_(raster), shade_(shade) {}

  bool triangle(Corner a, Corner b, Corner c);
  // count pixels from out, the colour (k0, k1, k2) stepping by step from
  // one to the next (scalars, so that they stay in registers).
  void span(Rgba8* out, int count, double k0, double k1, double k2, const std::array<double, 3>& step) const {
    if (const ColourTable* table = shade_.table) {
      const double scale = shade_.t1 != shade_.t0 ? 1 / (shade_.t1 - shade_.t0) : 0;
      table->fill(out, count, (k0 - shade_.t0) * scale, step[0] * scale);
      return;
    }
    std::int64_t r = fixed(k0, 0.5), g = fixed(k1, 0.5), b = fixed(k2, 0.5);
    const std::int64_t dr = std::clamp<std::int64_t>(fixed(step[0], 0), -(255 << 16), 255 << 16);
    const std::int64_t dg = std::clamp<std::int64_t>(fixed(step[1], 0), -(255 << 16), 255 << 16);
    const std::int64_t db = std::clamp<std::int64_t>(fixed(step[2], 0), -(255 << 16), 255 << 16);
    for (int i = 0; i < count; ++i, r += dr, g += dg, b += db) out[i] = {level(r), level(g), level(b), 255};
  }
  // The patch cut into steps × steps cells, each of its sides (u = 0,
  // u = 1, v = 0, v = 1) following its own cuts, which divide steps.
  bool patch(const MeshPatch& patch, const content::Matrix& to_device, int steps, const std::array<int, 4>& sides);

 private:
  DeviceRaster& raster_;
  const MeshShade& shade_;
  std::uint64_t painted_ = 0;
  std::size_t triangles_ = 0;
};

bool MeshPainter::triangle(Corner a, Corner b, Corner c) {
  if (++triangles_ > kMaxMeshTriangles) return false;
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!std::isfinite(area) || std::abs(area) < 1e-12) return true;
  // Colour is a plane over the triangle: its change per pixel across and
  // down, found once.
  std::array<double, 3> per_x{};
  std::array<double, 3> per_y{};
  const double inverse = 1 / area;
  for (std::size_t k = 0; k < 3; ++k) {
    const double db = b.c[k] - a.c[k];
    const double dc = c.c[k] - a.c[k];
    per_x[k] = (db * (c.y - a.y) - dc * (b.y - a.y)) * inverse;
    per_y[k] = (dc * (b.x - a.x) - db * (c.x - a.x)) * inverse;
  }
  if (b.y < a.y) std::swap(a, b);
  if (c.y < a.y) std::swap(a, c);
  if (c.y < b.y) std::swap(b, c);
  // Rows whose pixel centres lie from the top corner down to (not
  // including) the bottom one, within the raster.
  const int top = std::max(ceil_int(a.y - 0.5), raster_.y0());
  const int bottom = std::min(ceil_int(c.y - 0.5), raster_.y0() + raster_.height());
  const int left_edge = raster_.x0();
  const int right_edge = raster_.x0() + raster_.width();
  const Edge long_edge(a, c);
  const Edge upper(a, b);
  const Edge lower(b, c);
  for (int y = top; y < bottom; ++y) {
    const double cy = y + 0.5;
    const double long_x = long_edge.at(cy);
    const double short_x = cy < b.y ? upper.at(cy) : lower.at(cy);
    const double xl = std::min(long_x, short_x);
    const double xr = std::max(long_x, short_x);
    // Pixels whose centres lie in [xl, xr).
    const int first = std::max(ceil_int(xl - 0.5), left_edge);
    const int last = std::min(ceil_int(xr - 0.5), right_edge);
    if (last <= first) continue;
    painted_ += static_cast<std::uint64_t>(last - first);
    if (painted_ > kMaxMeshPixelVisits) return false;
    const double dx = first + 0.5 - a.x;
    const double dy = cy - a.y;
    span(raster_.line(y) + (first - raster_.x0()), last - first, a.c[0] + per_x[0] * dx + per_y[0] * dy,
         a.c[1] + per_x[1] * dx + per_y[1] * dy, a.c[2] + per_x[2] * dx + per_y[2] * dy, per_x);
  }
  return true;
}

bool MeshPainter::patch(const MeshPatch& p, const content::Matrix& to_device, int steps,
                        const std::array<int, 4>& sides) {
  // The four cubic weights at each cut, the same along u and v.
  std::vector<std::array<double, 4>> weights(static_cast<std::size_t>(steps + 1));
  for (int a = 0; a <= steps; ++a) {
    for (int i = 0; i < 4; ++i)
      weights[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] = bernstein(i, static_cast<double>(a) / steps);
  }
  // The surface point and colour at each grid node, row by row in v.
  std::vector<Corner> grid(static_cast<std::size_t>((steps + 1) * (steps + 1)));
  for (int a = 0; a <= steps; ++a) {
    const double u = static_cast<double>(a) / steps;
    const std::array<double, 4>& wu = weights[static_cast<std::size_t>(a)];
    for (int b = 0; b <= steps; ++b) {
      const double v = static_cast<double>(b) / steps;
      const std::array<double, 4>& wv = weights[static_cast<std::size_t>(b)];
      double x = 0, y = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
          const double w = wu[i] * wv[j];
          x += w * p.points[2 * (4 * i + j)];
          y += w * p.points[2 * (4 * i + j) + 1];
        }
      }
      const auto [dx, dy] = to_device.apply(x, y);
      // Colours at (u, v) = (0, 0), (0, 1), (1, 1), (1, 0), bilinear.
      Corner& node = grid[static_cast<std::size_t>(a * (steps + 1) + b)];
      node.x = dx;
      node.y = dy;
      for (std::size_t k = 0; k < 3; ++k) {
        node.c[k] = (1 - u) * (1 - v) * p.colours[0][k] + (1 - u) * v * p.colours[1][k] + u * v * p.colours[2][k] +
                    u * (1 - v) * p.colours[3][k];
      }
    }
  }
  // Nodes of a side between its own cuts move onto the chord between the
  // cuts around them: the patch's edge then follows the side's polyline,
  // as a neighbour sharing the side does.
  const auto index = [steps](std::size_t side, int t) {
    const int a = side == 0 ? 0 : side == 1 ? steps : t;
    const int b = side == 2 ? 0 : side == 3 ? steps : t;
    return static_cast<std::size_t>(a * (steps + 1) + b);
  };
  for (std::size_t side = 0; side < 4; ++side) {
    const int every = steps / sides[side];
    for (int cut = 0; every > 1 && cut < sides[side]; ++cut) {
      const Corner from = grid[index(side, cut * every)];
      const Corner to = grid[index(side, (cut + 1) * every)];
      for (int m = 1; m < every; ++m) {
        const double w = static_cast<double>(m) / every;
        Corner& n = grid[index(side, cut * every + m)];
        n.x = from.x + (to.x - from.x) * w;
        n.y = from.y + (to.y - from.y) * w;
      }
    }
  }
  const auto node = [&](int i, int j) -> const Corner& { return grid[static_cast<std::size_t>(i * (steps + 1) + j)]; };
  for (int a = 0; a < steps; ++a) {
    for (int b = 0; b < steps; ++b) {
      if (!triangle(node(a, b), node(a + 1, b), node(a + 1, b + 1))) return false;
      if (!triangle(node(a, b), node(a + 1, b + 1), node(a, b + 1))) return false;
    }
  }
  return true;
}

}  // namespace

bool draw_mesh(DeviceRaster& raster, const Mesh& mesh, const content::Matrix& to_device, const MeshShade& shade) {
  MeshPainter painter(raster, shade);
  for (const MeshTriangle& t : mesh.triangles) {
    std::array<Corner, 3> c;
    for (std::size_t k = 0; k < 3; ++k) {
      const auto [x, y] = to_device.apply(t.v[k].x, t.v[k].y);
      c[k] = Corner{x, y, {t.v[k].colour[0], t.v[k].colour[1], t.v[k].colour[2]}};
    }
    if (!painter.triangle(c[0], c[1], c[2])) return false;
  }
  if (mesh.patches.empty()) return true;
  // Patches are cut by their size on the device, within the triangle budget
  // shared by all of them.
  const double per_patch = static_cast<double>(kMaxMeshTriangles) / (2.0 * static_cast<double>(mesh.patches.size()));
  const int most = std::clamp(static_cast<int>(std::sqrt(per_patch)), 1, kMaxPatchSteps);
  // Sides take a power of two of cuts, so that each divides the cuts of
  // any patch it belongs to.
  int most_side_cuts = 1;
  while (most_side_cuts * 2 <= most) most_side_cuts *= 2;
  for (const MeshPatch& p : mesh.patches) {
    const DevicePoints device = device_points(p, to_device);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& [x, y] : device) {
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // Patches entirely off the raster cost nothing.
    if (!(x1 >= raster.x0() && x0 <= raster.x0() + raster.width() && y1 >= raster.y0() &&
          y0 <= raster.y0() + raster.height())) {
      continue;
    }
    std::array<int, 4> sides{};
    int widest = 1;
    for (std::size_t k = 0; k < 4; ++k) {
      sides[k] = side_cuts(device, kSides[k], most_side_cuts);
      widest = std::max(widest, sides[k]);
    }
    // As many cuts as the surface and colours need, a multiple of every
    // side's.
    const int need = std::min(patch_steps(device, p, shade), most);
    const int steps = std::max(widest, std::min((need + widest - 1) / widest, most / widest) * widest);
    if (!painter.patch(p, to_device, steps, sides)) return false;
  }
  return true;
}

}  // namespace vl::interp::detail
