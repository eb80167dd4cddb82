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

// A patch's cuts along u and along v.
struct Steps {
  int u = 1;
  int v = 1;
};

// The fewest cells (cuts along u times cuts along v, each a multiple of
// its unit and at most most) that keep the patch's triangles within
// kPatchFlatness of its surface and kPatchColourError of its bilinear
// colours. A cubic strays from its chord over steps hu, hv by at most
// (hu² Suu + 2 hu hv Suv + hv² Svv) / 8, the second derivatives bounded by
// the differences of the control points (6 times the largest second
// difference along u or v, 9 times the largest mixed one); a triangle's
// diagonal sees all three. Bilinear colours stray from a triangle's
// linear mix by at most hu hv / 4 times their twist. A patch curved one
// way only is cut finely that way alone. When no pair is fine enough,
// the most of each.
Steps patch_steps(const DevicePoints& p, const MeshPatch& patch, const MeshShade& shade, int most, int u_unit,
                  int v_unit) {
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
  // Each coordinate's bound, taken together as √2 times the larger:
  // uu / m² + 2 uv / (m n) + vv / n² may be at most flat.
  const double flat = 8 * kPatchFlatness / std::sqrt(2.0);
  const double uu = 6 * along_u, vv = 6 * along_v, uv = 9 * mixed;
  // Colours in levels: sRGB channels, or t over the table's range; m n
  // must be at least colour.
  const std::size_t channels = shade.table ? 1 : 3;
  const double levels = shade.table ? (shade.t1 != shade.t0 ? 255 / std::abs(shade.t1 - shade.t0) : 0) : 255;
  double twist = 0;
  for (std::size_t k = 0; k < channels; ++k) {
    const auto& c = patch.colours;
    twist = std::max(twist, std::abs(static_cast<double>(c[0][k] - c[1][k] + c[2][k] - c[3][k])));
  }
  const double colour = levels * twist / (4 * kPatchColourError);
  Steps best{most / u_unit * u_unit, most / v_unit * v_unit};
  double best_cells = INFINITY;
  for (int m = u_unit; m <= most; m += u_unit) {
    const double left = flat - uu / (static_cast<double>(m) * m);
    if (!(left > 0)) continue;
    // The largest 1 / n with vv x² + 2 (uv / m) x <= left.
    const double cross = uv / m;
    const double x = vv > 0      ? left / (cross + std::sqrt(cross * cross + vv * left))
                     : cross > 0 ? left / (2 * cross)
                                 : 1;
    const double n_need = std::max(1 / x, colour / m);
    if (!(n_need <= most)) continue;
    const int n = std::max(v_unit, ceil_int(n_need / v_unit) * v_unit);
    const double cells = static_cast<double>(m) * n;
    if (n <= most && cells < best_cells) {
      best = {m, n};
      best_cells = cells;
    }
  }
  return best;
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
  MeshPainter(const PixelBlock& block, const MeshShade& shade) : block_(block), shade_(shade) {}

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
    // Within 0..255 at both ends, so everywhere between: no clamping, in
    // 32 bits, several pixels at a time.
    const std::int64_t last = count - 1;
    const auto within = [last](std::int64_t v, std::int64_t step) {
      constexpr std::int64_t kEnd = std::int64_t{256} << 16;
      return v >= 0 && v < kEnd && v + step * last >= 0 && v + step * last < kEnd;
    };
    if (within(r, dr) && within(g, dg) && within(b, db)) {
      auto r32 = static_cast<std::int32_t>(r), g32 = static_cast<std::int32_t>(g), b32 = static_cast<std::int32_t>(b);
      const auto dr32 = static_cast<std::int32_t>(dr), dg32 = static_cast<std::int32_t>(dg),
                 db32 = static_cast<std::int32_t>(db);
      for (int i = 0; i < count; ++i, r32 += dr32, g32 += dg32, b32 += db32) {
        out[i] = {static_cast<std::uint8_t>(r32 >> 16), static_cast<std::uint8_t>(g32 >> 16),
                  static_cast<std::uint8_t>(b32 >> 16), 255};
      }
      return;
    }
    for (int i = 0; i < count; ++i, r += dr, g += dg, b += db) out[i] = {level(r), level(g), level(b), 255};
  }
  // The patch cut into steps.u × steps.v cells, each of its sides (u = 0,
  // u = 1, v = 0, v = 1) following its own cuts, which divide the steps
  // along it.
  bool patch(const MeshPatch& patch, const content::Matrix& to_device, Steps steps, const std::array<int, 4>& sides);

  // Whether a device box (from x0, y0 to x1, y1) holds the centre of no
  // pixel of the block.
  bool misses(double x0, double y0, double x1, double y1) const {
    return ceil_int(y1 - 0.5) <= block_.y0() || ceil_int(y0 - 0.5) >= block_.y0() + block_.height() ||
           ceil_int(x1 - 0.5) <= block_.x0() || ceil_int(x0 - 0.5) >= block_.x0() + block_.width();
  }

 private:
  const PixelBlock& block_;
  const MeshShade& shade_;
  std::uint64_t painted_ = 0;
  std::size_t triangles_ = 0;
};

bool MeshPainter::triangle(Corner a, Corner b, Corner c) {
  if (++triangles_ > kMaxMeshTriangles) return false;
  // Triangles that reach no pixel centre of the block end here, before any
  // division.
  if (misses(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
             std::max({a.y, b.y, c.y}))) {
    return true;
  }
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
  // including) the bottom one, within the block.
  const int top = std::max(ceil_int(a.y - 0.5), block_.y0());
  const int bottom = std::min(ceil_int(c.y - 0.5), block_.y0() + block_.height());
  const int left_edge = block_.x0();
  const int right_edge = block_.x0() + block_.width();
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
    span(block_.line(y) + (first - block_.x0()), last - first, a.c[0] + per_x[0] * dx + per_y[0] * dy,
         a.c[1] + per_x[1] * dx + per_y[1] * dy, a.c[2] + per_x[2] * dx + per_y[2] * dy, per_x);
  }
  return true;
}

// The four cubic weights at each of steps + 1 evenly spaced cuts.
std::vector<std::array<double, 4>> cut_weights(int steps) {
  std::vector<std::array<double, 4>> weights(static_cast<std::size_t>(steps + 1));
  for (int a = 0; a <= steps; ++a) {
    for (int i = 0; i < 4; ++i) {
      weights[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] = bernstein(i, static_cast<double>(a) / steps);
    }
  }
  return weights;
}

bool MeshPainter::patch(const MeshPatch& p, const content::Matrix& to_device, Steps steps,
                        const std::array<int, 4>& sides) {
  const int m = steps.u;
  const int n = steps.v;
  const std::vector<std::array<double, 4>> wu = cut_weights(m);
  const std::vector<std::array<double, 4>> wv = cut_weights(n);
  // The surface point and colour at each grid node, n + 1 nodes along v
  // for each cut along u: the four points of each row of the patch mixed
  // along u once, then along v at each node.
  const auto at = [n](int a, int b) { return static_cast<std::size_t>(a * (n + 1) + b); };
  std::vector<Corner> grid(static_cast<std::size_t>((m + 1) * (n + 1)));
  for (int a = 0; a <= m; ++a) {
    const double u = static_cast<double>(a) / m;
    const std::array<double, 4>& w = wu[static_cast<std::size_t>(a)];
    std::array<double, 8> row{};
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t i = 0; i < 4; ++i) {
        row[2 * j] += w[i] * p.points[2 * (4 * i + j)];
        row[2 * j + 1] += w[i] * p.points[2 * (4 * i + j) + 1];
      }
    }
    for (int b = 0; b <= n; ++b) {
      const double v = static_cast<double>(b) / n;
      const std::array<double, 4>& k = wv[static_cast<std::size_t>(b)];
      const double x = k[0] * row[0] + k[1] * row[2] + k[2] * row[4] + k[3] * row[6];
      const double y = k[0] * row[1] + k[1] * row[3] + k[2] * row[5] + k[3] * row[7];
      const auto [dx, dy] = to_device.apply(x, y);
      // Colours at (u, v) = (0, 0), (0, 1), (1, 1), (1, 0), bilinear.
      Corner& node = grid[at(a, b)];
      node.x = dx;
      node.y = dy;
      for (std::size_t c = 0; c < 3; ++c) {
        node.c[c] = (1 - u) * (1 - v) * p.colours[0][c] + (1 - u) * v * p.colours[1][c] + u * v * p.colours[2][c] +
                    u * (1 - v) * p.colours[3][c];
      }
    }
  }
  // Nodes of a side between its own cuts move onto the chord between the
  // cuts around them: the patch's edge then follows the side's polyline,
  // as a neighbour sharing the side does.
  const auto index = [&](std::size_t side, int t) {
    const int a = side == 0 ? 0 : side == 1 ? m : t;
    const int b = side == 2 ? 0 : side == 3 ? n : t;
    return at(a, b);
  };
  for (std::size_t side = 0; side < 4; ++side) {
    const int every = (side < 2 ? n : m) / sides[side];
    for (int cut = 0; every > 1 && cut < sides[side]; ++cut) {
      const Corner from = grid[index(side, cut * every)];
      const Corner to = grid[index(side, (cut + 1) * every)];
      for (int k = 1; k < every; ++k) {
        const double w = static_cast<double>(k) / every;
        Corner& node = grid[index(side, cut * every + k)];
        node.x = from.x + (to.x - from.x) * w;
        node.y = from.y + (to.y - from.y) * w;
      }
    }
  }
  for (int a = 0; a < m; ++a) {
    for (int b = 0; b < n; ++b) {
      const Corner& p00 = grid[at(a, b)];
      const Corner& p10 = grid[at(a + 1, b)];
      const Corner& p11 = grid[at(a + 1, b + 1)];
      const Corner& p01 = grid[at(a, b + 1)];
      // Cells off the block cost a test of their box.
      if (misses(std::min({p00.x, p10.x, p11.x, p01.x}), std::min({p00.y, p10.y, p11.y, p01.y}),
                 std::max({p00.x, p10.x, p11.x, p01.x}), std::max({p00.y, p10.y, p11.y, p01.y}))) {
        continue;
      }
      if (!triangle(p00, p10, p11)) return false;
      if (!triangle(p00, p11, p01)) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<cos::Rect> mesh_box(const Mesh& mesh, const content::Matrix& to_device) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  const auto add = [&](double x, double y) {
    const auto [dx, dy] = to_device.apply(x, y);
    x0 = std::min(x0, dx), x1 = std::max(x1, dx);
    y0 = std::min(y0, dy), y1 = std::max(y1, dy);
  };
  for (const MeshTriangle& t : mesh.triangles) {
    for (const MeshVertex& v : t.v) add(v.x, v.y);
  }
  for (const MeshPatch& p : mesh.patches) {
    for (std::size_t k = 0; k < 16; ++k) add(p.points[2 * k], p.points[2 * k + 1]);
  }
  if (!(x0 <= x1) || !(y0 <= y1)) return std::nullopt;
  return cos::Rect{x0, y0, x1, y1};
}

bool draw_mesh(const PixelBlock& block, const Mesh& mesh, const content::Matrix& to_device, const MeshShade& shade) {
  MeshPainter painter(block, shade);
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
    // Patches entirely off the block cost nothing more.
    if (!(x0 <= x1 && y0 <= y1) || painter.misses(x0, y0, x1, y1)) continue;
    std::array<int, 4> sides{};
    for (std::size_t k = 0; k < 4; ++k) sides[k] = side_cuts(device, kSides[k], most_side_cuts);
    // Sides u = 0 and u = 1 run along v, v = 0 and v = 1 along u; the
    // cuts each way are a multiple of both sides' that way.
    const Steps steps = patch_steps(device, p, shade, most, std::max(sides[2], sides[3]), std::max(sides[0], sides[1]));
    if (!painter.patch(p, to_device, steps, sides)) return false;
  }
  return true;
}

}  // namespace vl::interp::detail
