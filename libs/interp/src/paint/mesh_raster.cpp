#include "paint/mesh_raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "interp/limits.hpp"

namespace vl::interp::detail {

namespace {

// Device pixels between two cuts of a patch, and the most cuts a side.
// Colours are bilinear over a patch and each triangle mixes them linearly:
// over 6 pixels the two differ by a small fraction of a level.
constexpr double kPatchStepPixels = 6;
constexpr int kMaxPatchSteps = 64;

double bernstein(int i, double t) {
  const double s = 1 - t;
  switch (i) {
    case 0: return s * s * s;
    case 1: return 3 * t * s * s;
    case 2: return 3 * t * t * s;
    default: return t * t * t;
  }
}

// A channel from 0..1 to 8 bits as Colour::rgba8 does it (NaN gives 0).
std::uint8_t quantise(double c) {
  const double v = 255 * c + 0.5;
  return static_cast<std::uint8_t>(v > 0 ? (v < 255 ? v : 255) : 0);
}

// The least whole number not below v, held within ±1e9 (NaN gives the
// low end); std::ceil is a library call on the baseline instruction set and
// this runs for every row of every triangle.
int ceil_int(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  const int i = static_cast<int>(v);
  return i + (i < v ? 1 : 0);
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
      for (int i = 0; i < count; ++i, k0 += step[0]) out[i] = table->at((k0 - shade_.t0) * scale);
      return;
    }
    const double s0 = step[0], s1 = step[1], s2 = step[2];
    for (int i = 0; i < count; ++i, k0 += s0, k1 += s1, k2 += s2) {
      out[i] = {quantise(k0), quantise(k1), quantise(k2), 255};
    }
  }
  bool patch(const MeshPatch& patch, const content::Matrix& to_device, int steps);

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

bool MeshPainter::patch(const MeshPatch& p, const content::Matrix& to_device, int steps) {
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
  for (const MeshPatch& p : mesh.patches) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (std::size_t k = 0; k < 16; ++k) {
      const auto [x, y] = to_device.apply(p.points[2 * k], p.points[2 * k + 1]);
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // Patches entirely off the raster cost nothing.
    if (!(x1 >= raster.x0() && x0 <= raster.x0() + raster.width() && y1 >= raster.y0() &&
          y0 <= raster.y0() + raster.height())) {
      continue;
    }
    const double extent = std::max(x1 - x0, y1 - y0);
    const int steps =
        std::isfinite(extent) ? std::clamp(static_cast<int>(std::ceil(extent / kPatchStepPixels)), 1, most) : 1;
    if (!painter.patch(p, to_device, steps)) return false;
  }
  return true;
}

}  // namespace vl::interp::detail
