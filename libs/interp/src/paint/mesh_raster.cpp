#include "paint/mesh_raster.hpp"

#include <algorithm>
#include <cmath>

#include "base/fallible.hpp"
#include "interp/limits.hpp"

namespace vl::interp::detail {

namespace {

// Pixels a mesh may be rasterised over: the image pixel budget.
constexpr std::uint64_t kMaxMeshPixels = std::uint64_t{1} << 28;
// Device pixels between two cuts of a patch, and the most cuts a side.
constexpr double kPatchStepPixels = 3;
constexpr int kMaxPatchSteps = 64;

std::uint32_t pack(const Colour& c) {
  const auto q = c.rgba8();
  return std::uint32_t{q[0]} | std::uint32_t{q[1]} << 8 | std::uint32_t{q[2]} << 16 | std::uint32_t{255} << 24;
}

double bernstein(int i, double t) {
  const double s = 1 - t;
  switch (i) {
    case 0: return s * s * s;
    case 1: return 3 * t * s * s;
    case 2: return 3 * t * t * s;
    default: return t * t * t;
  }
}

MeshColour mix(const MeshColour& a, const MeshColour& b, const MeshColour& c, double wa, double wb, double wc) {
  MeshColour out;
  for (std::size_t k = 0; k < 3; ++k) out[k] = static_cast<float>(a[k] * wa + b[k] * wb + c[k] * wc);
  return out;
}

}  // namespace

std::optional<MeshRaster> MeshRaster::over(const cos::Rect& area) {
  const double x0 = std::floor(area.x0);
  const double y0 = std::floor(area.y0);
  const double x1 = std::ceil(area.x1);
  const double y1 = std::ceil(area.y1);
  if (!(x1 > x0) || !(y1 > y0) || std::abs(x0) > 1e9 || std::abs(y0) > 1e9) return std::nullopt;
  const double pixels = (x1 - x0) * (y1 - y0);
  if (!(pixels <= static_cast<double>(kMaxMeshPixels))) return std::nullopt;
  MeshRaster raster(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
  if (!base::try_resize(raster.pixels_, static_cast<std::size_t>(pixels))) return std::nullopt;
  return raster;
}

Colour MeshRaster::at(double x, double y) const {
  const double fx = std::floor(x) - x0_;
  const double fy = std::floor(y) - y0_;
  if (!(fx >= 0 && fy >= 0 && fx < width_ && fy < height_)) return Colour{0, 0, 0, 0};
  const std::uint32_t p =
      pixels_[static_cast<std::size_t>(fy) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(fx)];
  if (p == 0) return Colour{0, 0, 0, 0};
  return Colour{(p & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f, 1};
}

bool MeshRaster::draw(const Mesh& mesh, const content::Matrix& to_device, const Shade& shade) {
  for (const MeshTriangle& t : mesh.triangles) {
    Corner c[3];
    for (std::size_t k = 0; k < 3; ++k) {
      const auto [x, y] = to_device.apply(t.v[k].x, t.v[k].y);
      c[k] = Corner{x, y, t.v[k].colour};
    }
    if (!triangle(c[0], c[1], c[2], shade)) return false;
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
    // Patches entirely off the grid cost nothing.
    if (!(x1 >= x0_ && x0 <= x0_ + width_ && y1 >= y0_ && y0 <= y0_ + height_)) continue;
    const double extent = std::max(x1 - x0, y1 - y0);
    const int steps =
        std::isfinite(extent) ? std::clamp(static_cast<int>(std::ceil(extent / kPatchStepPixels)), 1, most) : 1;
    if (!patch(p, to_device, steps, shade)) return false;
  }
  return true;
}

bool MeshRaster::patch(const MeshPatch& p, const content::Matrix& to_device, int steps, const Shade& shade) {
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
      MeshColour c;
      for (std::size_t k = 0; k < 3; ++k) {
        c[k] = static_cast<float>((1 - u) * (1 - v) * p.colours[0][k] + (1 - u) * v * p.colours[1][k] +
                                  u * v * p.colours[2][k] + u * (1 - v) * p.colours[3][k]);
      }
      grid[static_cast<std::size_t>(a * (steps + 1) + b)] = Corner{dx, dy, c};
    }
  }
  for (int a = 0; a < steps; ++a) {
    for (int b = 0; b < steps; ++b) {
      const auto node = [&](int i, int j) -> const Corner& {
        return grid[static_cast<std::size_t>(i * (steps + 1) + j)];
      };
      if (!triangle(node(a, b), node(a + 1, b), node(a + 1, b + 1), shade)) return false;
      if (!triangle(node(a, b), node(a + 1, b + 1), node(a, b + 1), shade)) return false;
    }
  }
  return true;
}

bool MeshRaster::triangle(const Corner& a, const Corner& b, const Corner& c, const Shade& shade) {
  if (++triangles_ > kMaxMeshTriangles) return false;
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (!std::isfinite(area) || std::abs(area) < 1e-12) return true;
  // Pixels whose centre lies in the triangle, within the grid.
  const double left = std::max<double>(std::floor(std::min({a.x, b.x, c.x}) - 0.5), x0_);
  const double right = std::min<double>(std::ceil(std::max({a.x, b.x, c.x}) + 0.5), x0_ + width_);
  const double top = std::max<double>(std::floor(std::min({a.y, b.y, c.y}) - 0.5), y0_);
  const double bottom = std::min<double>(std::ceil(std::max({a.y, b.y, c.y}) + 0.5), y0_ + height_);
  if (!(right > left) || !(bottom > top)) return true;
  visits_ += static_cast<std::uint64_t>((right - left) * (bottom - top));
  if (visits_ > kMaxMeshPixelVisits) return false;
  const double inverse = 1 / area;
  for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
    const double py = y + 0.5;
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y - y0_) * static_cast<std::size_t>(width_);
    for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x) {
      const double px = x + 0.5;
      // Barycentric weights of a, b and c.
      const double wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inverse;
      const double wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inverse;
      const double wc = 1 - wa - wb;
      constexpr double kEdge = -1e-9;
      if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
      row[x - x0_] = pack(shade(mix(a.c, b.c, c.c, wa, wb, wc)));
    }
  }
  return true;
}

}  // namespace vl::interp::detail
