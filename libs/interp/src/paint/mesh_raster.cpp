#include "paint/mesh_raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "interp/colour.hpp"
#include "interp/limits.hpp"

namespace vl::interp::detail {

namespace {

// Device pixels between two cuts of a patch, and the most cuts a side.
constexpr double kPatchStepPixels = 3;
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

struct Corner {
  double x = 0;
  double y = 0;
  std::array<double, 3> c{};
};

// x where the edge from p to q (p above q) crosses the horizontal line at
// y. Both triangles sharing an edge order its ends the same way, so they
// find the same x and leave no gap between them.
double edge_x(const Corner& p, const Corner& q, double y) { return p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y); }

class MeshPainter {
 public:
  MeshPainter(DeviceRaster& raster, const MeshShade& shade) : raster_(raster), shade_(shade) {}

  bool triangle(Corner a, Corner b, Corner c);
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
  for (std::size_t k = 0; k < 3; ++k) {
    const double db = b.c[k] - a.c[k];
    const double dc = c.c[k] - a.c[k];
    per_x[k] = (db * (c.y - a.y) - dc * (b.y - a.y)) / area;
    per_y[k] = (dc * (b.x - a.x) - db * (c.x - a.x)) / area;
  }
  if (b.y < a.y) std::swap(a, b);
  if (c.y < a.y) std::swap(a, c);
  if (c.y < b.y) std::swap(b, c);
  // Rows whose pixel centres lie from the top corner down to (not
  // including) the bottom one, within the raster.
  const int top = std::max<int>(static_cast<int>(std::max(std::ceil(a.y - 0.5), -1e9)), raster_.y0());
  const int bottom =
      std::min<int>(static_cast<int>(std::min(std::ceil(c.y - 0.5), 1e9)), raster_.y0() + raster_.height());
  const int left_edge = raster_.x0();
  const int right_edge = raster_.x0() + raster_.width();
  for (int y = top; y < bottom; ++y) {
    const double cy = y + 0.5;
    const double long_x = edge_x(a, c, cy);
    const double short_x = cy < b.y ? edge_x(a, b, cy) : edge_x(b, c, cy);
    const double xl = std::min(long_x, short_x);
    const double xr = std::max(long_x, short_x);
    // Pixels whose centres lie in [xl, xr).
    const int first = std::max<int>(static_cast<int>(std::max(std::ceil(xl - 0.5), -1e9)), left_edge);
    const int last = std::min<int>(static_cast<int>(std::min(std::ceil(xr - 0.5), 1e9)), right_edge);
    if (last <= first) continue;
    painted_ += static_cast<std::uint64_t>(last - first);
    if (painted_ > kMaxMeshPixelVisits) return false;
    std::array<double, 3> k;
    for (std::size_t i = 0; i < 3; ++i) k[i] = a.c[i] + per_x[i] * (first + 0.5 - a.x) + per_y[i] * (cy - a.y);
    Rgba8* out = raster_.line(y) + (first - raster_.x0());
    for (int x = first; x < last; ++x, ++out) {
      *out = shade_(k[0], k[1], k[2]);
      for (std::size_t i = 0; i < 3; ++i) k[i] += per_x[i];
    }
  }
  return true;
}

bool MeshPainter::patch(const MeshPatch& p, const content::Matrix& to_device, int steps) {
  // The surface point and colour at each grid node, row by row in v.
  std::vector<Corner> grid(static_cast<std::size_t>((steps + 1) * (steps + 1)));
  for (int a = 0; a <= steps; ++a) {
    const double u = static_cast<double>(a) / steps;
    for (int b = 0; b <= steps; ++b) {
      const double v = static_cast<double>(b) / steps;
      double x = 0, y = 0;
      for (int i = 0; i < 4; ++i) {
        const double bu = bernstein(i, u);
        for (int j = 0; j < 4; ++j) {
          const double w = bu * bernstein(j, v);
          x += w * p.points[static_cast<std::size_t>(2 * (4 * i + j))];
          y += w * p.points[static_cast<std::size_t>(2 * (4 * i + j) + 1)];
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

Rgba8 MeshShade::operator()(double c0, double c1, double c2) const {
  if (table) return table->at(t1 != t0 ? (c0 - t0) / (t1 - t0) : 0);
  return Colour{static_cast<float>(c0), static_cast<float>(c1), static_cast<float>(c2), 1}.rgba8();
}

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
