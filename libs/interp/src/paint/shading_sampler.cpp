#include "paint/shading_sampler.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>

#include "paint/colour_table.hpp"
#include "paint/device_raster.hpp"
#include "paint/function_grid.hpp"
#include "paint/mesh_raster.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace {

constexpr Rgba8 kNothing{0, 0, 0, 0};

Colour colour_of(const Rgba8& c) { return Colour{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f}; }

std::pair<double, double> domain_of(const Shading& s) {
  if (s.domain.size() == 2 && std::isfinite(s.domain[0]) && std::isfinite(s.domain[1])) {
    return {s.domain[0], s.domain[1]};
  }
  return {0, 1};
}

// The most a length of shading space grows on the device: the larger
// singular value of the matrix's linear part.
double largest_scale(const content::Matrix& m) {
  const double sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
  const double det = m.a * m.d - m.b * m.c;
  return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

class Sampler : public ShadingSampler {
 public:
  Sampler(std::shared_ptr<const Shading> shading, bool use_background, const content::Matrix& to_shading)
      : shading_(std::move(shading)),
        outside_(use_background && shading_->background ? shading_->background->rgba8() : kNothing),
        to_shading_(to_shading) {}

 protected:
  std::shared_ptr<const Shading> shading_;
  Rgba8 outside_;  // where the shading does not reach
  content::Matrix to_shading_;
};

// Type 2: t along the axis from (x0, y0) to (x1, y1). The colour table
// spans only the part of the axis the area reaches, so a small area (a
// glyph, a clip) pays for few entries.
class AxialSampler final : public Sampler {
 public:
  AxialSampler(std::shared_ptr<const Shading> shading, bool use_background, const content::Matrix& to_shading,
               const cos::Rect& area)
      : Sampler(std::move(shading), use_background, to_shading),
        geometry_(shading_->coords),
        reach_(geometry_.reach(to_shading, area)),
        scale_(reach_.second > reach_.first ? 1 / (reach_.second - reach_.first) : 0),
        table_(*shading_, t_of(reach_.first), t_of(reach_.second),
               ColourTable::entries_for((reach_.second - reach_.first) * geometry_.device_extent(to_shading))) {}

  Colour at(double x, double y) const override { return colour_of(colour(x, y)); }
  // s is linear along a row: stepped, not mapped at each pixel, and with
  // both ends extended read straight from the table.
  void row(int x, int y, std::span<Rgba8> out) const override {
    const Geometry& g = geometry_;
    const auto [sx, sy] = to_shading_.apply(x + 0.5, y + 0.5);
    const double first = g.s_at(sx, sy);
    const double step = (to_shading_.a * g.dx + to_shading_.b * g.dy) * g.inverse_length2;
    if (!(g.length2 > 0) || !std::isfinite(g.length2) || !std::isfinite(first) || !std::isfinite(step)) {
      std::fill(out.begin(), out.end(), outside_);
      return;
    }
    if (shading_->extend[0] && shading_->extend[1]) {
      table_.fill(out.data(), static_cast<int>(out.size()), (first - reach_.first) * scale_, step * scale_);
      return;
    }
    double s = first;
    for (Rgba8& pixel : out) {
      pixel = s >= 0 || shading_->extend[0]
                  ? (s <= 1 || shading_->extend[1] ? table_.at((s - reach_.first) * scale_) : outside_)
                  : outside_;
      s += step;
    }
  }

 private:
  struct Geometry {
    explicit Geometry(const std::vector<double>& c)
        : x0(c[0]),
          y0(c[1]),
          dx(c[2] - c[0]),
          dy(c[3] - c[1]),
          length2(dx * dx + dy * dy),
          inverse_length2(1 / length2) {}
    double s_at(double x, double y) const { return ((x - x0) * dx + (y - y0) * dy) * inverse_length2; }
    // Device pixels over which t runs from start to end where it changes
    // fastest: one over the length of its gradient on the device.
    double device_extent(const content::Matrix& to_shading) const {
      const double gx = dx / length2;
      const double gy = dy / length2;
      return 1 / std::hypot(gx * to_shading.a + gy * to_shading.b, gx * to_shading.c + gy * to_shading.d);
    }
    // The least and greatest s (within 0 to 1) over the device area: s is
    // linear, so its corners bound it.
    std::pair<double, double> reach(const content::Matrix& to_shading, const cos::Rect& area) const {
      double low = INFINITY, high = -INFINITY;
      for (const auto& [x, y] :
           {std::pair{area.x0, area.y0}, {area.x1, area.y0}, {area.x0, area.y1}, {area.x1, area.y1}}) {
        const auto [sx, sy] = to_shading.apply(x, y);
        const double s = std::clamp(s_at(sx, sy), 0.0, 1.0);
        low = std::min(low, s);
        high = std::max(high, s);
      }
      if (!(low <= high)) return {0, 1};
      return {low, high};
    }
    double x0, y0, dx, dy, length2, inverse_length2;
  };

  double t_of(double s) const {
    const auto [t0, t1] = domain_of(*shading_);
    return t0 + (t1 - t0) * s;
  }

  Rgba8 colour(double x, double y) const {
    const Geometry& g = geometry_;
    if (!(g.length2 > 0) || !std::isfinite(g.length2)) return outside_;
    double s = g.s_at(x, y);
    if (s < 0) {
      if (!shading_->extend[0]) return outside_;
      s = 0;
    } else if (s > 1) {
      if (!shading_->extend[1]) return outside_;
      s = 1;
    } else if (!std::isfinite(s)) {
      return outside_;
    }
    return table_.at((s - reach_.first) * scale_);
  }

  Geometry geometry_;
  std::pair<double, double> reach_;  // of s over the area, which the table spans
  double scale_;
  ColourTable table_;
};

// Type 3: the circles from (x0, y0, r0) to (x1, y1, r1); a point takes the
// largest s whose circle passes through it with a radius of at least 0.
class RadialSampler final : public Sampler {
 public:
  RadialSampler(std::shared_ptr<const Shading> shading, bool use_background, const content::Matrix& to_device,
                const content::Matrix& to_shading)
      : Sampler(std::move(shading), use_background, to_shading),
        x0_(shading_->coords[0]),
        y0_(shading_->coords[1]),
        r0_(shading_->coords[2]),
        cdx_(shading_->coords[3] - x0_),
        cdy_(shading_->coords[4] - y0_),
        dr_(shading_->coords[5] - r0_),
        a_(cdx_ * cdx_ + cdy_ * cdy_ - dr_ * dr_),
        inverse_a_(1 / a_),
        // Neighbouring circles lie at most |dr| + |centre step| apart for
        // each unit of s.
        table_(*shading_, domain_of(*shading_).first, domain_of(*shading_).second,
               ColourTable::entries_for(largest_scale(to_device) * (std::abs(dr_) + std::hypot(cdx_, cdy_)))) {}

  Colour at(double x, double y) const override {
    const double pdx = x - x0_;
    const double pdy = y - y0_;
    return colour_of(colour(b_at(pdx, pdy), c_at(pdx, pdy)));
  }
  // Along a row b grows by a constant step and c by a step that itself
  // grows by a constant: both are stepped, not computed at each pixel.
  void row(int x, int y, std::span<Rgba8> out) const override {
    const content::Matrix& m = to_shading_;
    const auto [sx, sy] = m.apply(x + 0.5, y + 0.5);
    const double pdx = sx - x0_;
    const double pdy = sy - y0_;
    double b = b_at(pdx, pdy);
    double c = c_at(pdx, pdy);
    const double db = m.a * cdx_ + m.b * cdy_;
    const double dd = m.a * m.a + m.b * m.b;
    double dc = 2 * (pdx * m.a + pdy * m.b) + dd;
    for (Rgba8& pixel : out) {
      pixel = colour(b, c);
      b += db;
      c += dc;
      dc += 2 * dd;
    }
  }

 private:
  // |p − c(s)| = r(s) for p at (pdx, pdy) from the first centre:
  // a s² − 2 b s + c = 0.
  double b_at(double pdx, double pdy) const { return pdx * cdx_ + pdy * cdy_ + r0_ * dr_; }
  double c_at(double pdx, double pdy) const { return pdx * pdx + pdy * pdy - r0_ * r0_; }

  Rgba8 colour(double b, double c) const {
    double roots[2];
    int count = 0;
    if (std::abs(a_) < 1e-12) {
      if (b == 0) return outside_;
      roots[count++] = c / (2 * b);
    } else {
      const double discriminant = b * b - a_ * c;
      if (discriminant < 0) return outside_;
      const double root = std::sqrt(discriminant);
      const double s1 = (b + root) * inverse_a_;
      const double s2 = (b - root) * inverse_a_;
      roots[count++] = std::max(s1, s2);
      roots[count++] = std::min(s1, s2);
    }
    for (int i = 0; i < count; ++i) {
      double s = roots[i];
      if (!std::isfinite(s) || r0_ + s * dr_ < 0) continue;
      if (s > 1) {
        if (!shading_->extend[1]) continue;
        s = 1;
      } else if (s < 0) {
        if (!shading_->extend[0]) continue;
        s = 0;
      }
      return table_.at(s);
    }
    return outside_;
  }

  double x0_, y0_, r0_, cdx_, cdy_, dr_, a_;
  double inverse_a_;  // used only where a_ is not near 0
  ColourTable table_;
};

// Type 1: painted straight into the pixels a device asks for as a block;
// for points and rows, drawn once into device pixels over the area, on the
// first that is asked for, then looked up.
class FunctionSampler final : public Sampler {
 public:
  FunctionSampler(RunState& state, std::shared_ptr<const Shading> shading, bool use_background,
                  const content::Matrix& to_device, const content::Matrix& to_shading,
                  const FunctionPlacement& placement, const cos::Rect& area)
      : Sampler(std::move(shading), use_background, to_shading),
        state_(state),
        to_device_(to_device),
        placement_(placement),
        area_(area) {}

  Colour at(double x, double y) const override {
    const DeviceRaster* drawn = raster();
    if (!drawn) return colour_of(kNothing);
    const auto [dx, dy] = to_device_.apply(x, y);
    const Rgba8 c = drawn->at(dx, dy);
    return colour_of(c[3] > 0 ? c : outside_);
  }
  void row(int x, int y, std::span<Rgba8> out) const override {
    const DeviceRaster* drawn = raster();
    if (!drawn) {
      std::fill(out.begin(), out.end(), kNothing);
      return;
    }
    drawn->row(x, y, out);
    if (outside_[3] == 0) return;
    for (Rgba8& pixel : out) {
      if (pixel[3] == 0) pixel = outside_;
    }
  }
  void block(int x, int y, int width, int height, Rgba8* out, std::size_t stride) const override {
    for (int r = 0; r < height; ++r) {
      std::fill_n(out + static_cast<std::size_t>(r) * stride, static_cast<std::size_t>(width), outside_);
    }
    draw_function_shading(PixelBlock(x, y, width, height, out, stride), *shading_, placement_);
  }

 private:
  // The raster over the area, drawn on first use; none when it is over the
  // pixel budget.
  const DeviceRaster* raster() const {
    std::call_once(drawn_, [this] {
      raster_ = DeviceRaster::over(area_);
      if (raster_) {
        draw_function_shading(raster_->pixels(), *shading_, placement_);
      } else {
        state_.limit("a shading is too large to draw");
      }
    });
    return raster_ ? &*raster_ : nullptr;
  }

  RunState& state_;
  content::Matrix to_device_;
  FunctionPlacement placement_;
  cos::Rect area_;
  mutable std::once_flag drawn_;
  mutable std::optional<DeviceRaster> raster_;
};

// Types 4 to 7: the triangles and patches painted straight into the pixels
// asked for, with no raster of their own; only the pixels within the
// mesh's box are asked for by a device that reads its reach. Each call
// draws the whole mesh over its pixels, so devices ask for whole blocks.
class MeshSampler final : public Sampler {
 public:
  MeshSampler(RunState& state, std::shared_ptr<const Shading> shading, bool use_background,
              const content::Matrix& to_device, const content::Matrix& to_shading, const cos::Rect& box)
      : Sampler(std::move(shading), use_background, to_shading), state_(state), to_device_(to_device), box_(box) {
    const Shading& s = *shading_;
    if (!s.functions.empty()) {
      shade_.t0 = s.decode.size() >= 6 ? s.decode[4] : 0;
      shade_.t1 = s.decode.size() >= 6 ? s.decode[5] : 1;
      // Its largest t step never spans more pixels than the box's diagonal.
      table_.emplace(s, shade_.t0, shade_.t1, ColourTable::entries_for(std::hypot(box.x1 - box.x0, box.y1 - box.y0)));
      shade_.table = &*table_;
    }
  }

  Colour at(double x, double y) const override {
    const auto [dx, dy] = to_device_.apply(x, y);
    if (!(std::abs(dx) < 1e9 && std::abs(dy) < 1e9)) return colour_of(outside_);
    Rgba8 pixel;
    block(static_cast<int>(std::floor(dx)), static_cast<int>(std::floor(dy)), 1, 1, &pixel, 1);
    return colour_of(pixel);
  }
  void row(int x, int y, std::span<Rgba8> out) const override {
    block(x, y, static_cast<int>(out.size()), 1, out.data(), out.size());
  }
  void block(int x, int y, int width, int height, Rgba8* out, std::size_t stride) const override {
    for (int r = 0; r < height; ++r) {
      std::fill_n(out + static_cast<std::size_t>(r) * stride, static_cast<std::size_t>(width), outside_);
    }
    if (!draw_mesh(PixelBlock(x, y, width, height, out, stride), *shading_->mesh, to_device_, shade_)) {
      state_.limit("a mesh shading was cut short by its drawing budget");
    }
  }
  // A background fills the whole area, else the mesh paints only within
  // its box.
  std::optional<cos::Rect> reach() const override {
    if (outside_[3] != 0) return std::nullopt;
    return box_;
  }

 private:
  RunState& state_;
  content::Matrix to_device_;
  cos::Rect box_;
  MeshShade shade_;
  std::optional<ColourTable> table_;
};

std::unique_ptr<ShadingSampler> function_sampler(RunState& state, std::shared_ptr<const Shading> shading,
                                                 const content::Matrix& to_device, const content::Matrix& to_shading,
                                                 const cos::Rect& area, bool use_background) {
  const std::optional<FunctionPlacement> placement = place_function_shading(*shading, to_device);
  if (!placement) return nullptr;
  return std::make_unique<FunctionSampler>(state, std::move(shading), use_background, to_device, to_shading, *placement,
                                           area);
}

std::unique_ptr<ShadingSampler> mesh_sampler(RunState& state, std::shared_ptr<const Shading> shading,
                                             const content::Matrix& to_device, const content::Matrix& to_shading,
                                             bool use_background) {
  if (!shading->mesh) return nullptr;
  const std::optional<cos::Rect> box = mesh_box(*shading->mesh, to_device);
  // A mesh with nothing in it paints nothing; with a background, the
  // background still fills the area.
  if (!box && !(use_background && shading->background)) return nullptr;
  return std::make_unique<MeshSampler>(state, std::move(shading), use_background, to_device, to_shading,
                                       box.value_or(cos::Rect{}));
}

}  // namespace

std::unique_ptr<ShadingSampler> make_shading_sampler(RunState& state, std::shared_ptr<const Shading> shading,
                                                     const content::Matrix& to_device, const cos::Rect& area,
                                                     bool use_background) {
  const std::optional<content::Matrix> to_shading = to_device.invert();
  if (!to_shading) return nullptr;
  switch (shading->type) {
    case 2: return std::make_unique<AxialSampler>(std::move(shading), use_background, *to_shading, area);
    case 3: return std::make_unique<RadialSampler>(std::move(shading), use_background, to_device, *to_shading);
    case 1: return function_sampler(state, std::move(shading), to_device, *to_shading, area, use_background);
    default: return mesh_sampler(state, std::move(shading), to_device, *to_shading, use_background);
  }
}

}  // namespace vl::interp::detail
