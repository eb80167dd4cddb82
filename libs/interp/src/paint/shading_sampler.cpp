#include "paint/shading_sampler.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "paint/mesh_raster.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace {

constexpr Colour kNothing{0, 0, 0, 0};

// Colours of t over [t0, t1] taken once at evenly spaced points: more
// steps than 8-bit colour shows along any gradient.
class ColourRamp {
 public:
  static constexpr std::size_t kSteps = 1024;

  ColourRamp(const Shading& shading, double t0, double t1) {
    for (std::size_t i = 0; i < kSteps; ++i) {
      const double t = t0 + (t1 - t0) * static_cast<double>(i) / (kSteps - 1);
      colours_[i] = shading.colour_of(std::span<const double>(&t, 1));
    }
  }
  // s in [0, 1] along the ramp.
  const Colour& at(double s) const {
    const double i = std::round(std::clamp(s, 0.0, 1.0) * (kSteps - 1));
    return colours_[static_cast<std::size_t>(i)];
  }

 private:
  std::array<Colour, kSteps> colours_{};
};

std::pair<double, double> domain_of(const Shading& s) {
  if (s.domain.size() == 2 && std::isfinite(s.domain[0]) && std::isfinite(s.domain[1])) {
    return {s.domain[0], s.domain[1]};
  }
  return {0, 1};
}

class Sampler : public ShadingSampler {
 public:
  Sampler(std::shared_ptr<const Shading> shading, bool use_background)
      : shading_(std::move(shading)),
        outside_(use_background && shading_->background ? *shading_->background : kNothing) {}

 protected:
  std::shared_ptr<const Shading> shading_;
  Colour outside_;  // where the shading does not reach
};

// Type 1: the function of (x, y) over its domain, placed by /Matrix.
class FunctionSampler final : public Sampler {
 public:
  FunctionSampler(std::shared_ptr<const Shading> shading, bool use_background, const content::Matrix& inverse)
      : Sampler(std::move(shading), use_background), inverse_(inverse) {
    const std::vector<double>& d = shading_->domain;
    if (d.size() == 4) domain_ = {d[0], d[1], d[2], d[3]};
  }

  Colour at(double x, double y) const override {
    const auto [u, v] = inverse_.apply(x, y);
    if (!(u >= std::min(domain_[0], domain_[1]) && u <= std::max(domain_[0], domain_[1]) &&
          v >= std::min(domain_[2], domain_[3]) && v <= std::max(domain_[2], domain_[3]))) {
      return outside_;
    }
    const double in[2] = {u, v};
    return shading_->colour_of(in);
  }

 private:
  content::Matrix inverse_;
  std::array<double, 4> domain_{0, 1, 0, 1};
};

// Type 2: t along the axis from (x0, y0) to (x1, y1).
class AxialSampler final : public Sampler {
 public:
  AxialSampler(std::shared_ptr<const Shading> shading, bool use_background)
      : Sampler(std::move(shading), use_background),
        ramp_(*shading_, domain_of(*shading_).first, domain_of(*shading_).second) {
    const std::vector<double>& c = shading_->coords;
    x0_ = c[0], y0_ = c[1];
    dx_ = c[2] - c[0], dy_ = c[3] - c[1];
    length2_ = dx_ * dx_ + dy_ * dy_;
  }

  Colour at(double x, double y) const override {
    if (!(length2_ > 0) || !std::isfinite(length2_)) return outside_;
    double s = ((x - x0_) * dx_ + (y - y0_) * dy_) / length2_;
    if (s < 0) {
      if (!shading_->extend[0]) return outside_;
      s = 0;
    } else if (s > 1) {
      if (!shading_->extend[1]) return outside_;
      s = 1;
    } else if (!std::isfinite(s)) {
      return outside_;
    }
    return ramp_.at(s);
  }

 private:
  ColourRamp ramp_;
  double x0_ = 0, y0_ = 0, dx_ = 0, dy_ = 0, length2_ = 0;
};

// Type 3: the circles from (x0, y0, r0) to (x1, y1, r1); a point takes the
// largest s whose circle passes through it with a radius of at least 0.
class RadialSampler final : public Sampler {
 public:
  RadialSampler(std::shared_ptr<const Shading> shading, bool use_background)
      : Sampler(std::move(shading), use_background),
        ramp_(*shading_, domain_of(*shading_).first, domain_of(*shading_).second) {
    const std::vector<double>& c = shading_->coords;
    x0_ = c[0], y0_ = c[1], r0_ = c[2];
    cdx_ = c[3] - c[0], cdy_ = c[4] - c[1], dr_ = c[5] - c[2];
    a_ = cdx_ * cdx_ + cdy_ * cdy_ - dr_ * dr_;
  }

  Colour at(double x, double y) const override {
    const double pdx = x - x0_;
    const double pdy = y - y0_;
    // |p − c(s)| = r(s): a s² − 2 b s + c = 0.
    const double b = pdx * cdx_ + pdy * cdy_ + r0_ * dr_;
    const double c = pdx * pdx + pdy * pdy - r0_ * r0_;
    double roots[2];
    int count = 0;
    if (std::abs(a_) < 1e-12) {
      if (b == 0) return outside_;
      roots[count++] = c / (2 * b);
    } else {
      const double discriminant = b * b - a_ * c;
      if (discriminant < 0) return outside_;
      const double root = std::sqrt(discriminant);
      const double s1 = (b + root) / a_;
      const double s2 = (b - root) / a_;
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
      return ramp_.at(s);
    }
    return outside_;
  }

 private:
  ColourRamp ramp_;
  double x0_ = 0, y0_ = 0, r0_ = 0, cdx_ = 0, cdy_ = 0, dr_ = 0, a_ = 0;
};

// Types 4 to 7: the mesh rasterised over the area, looked up by pixel.
class MeshSampler final : public Sampler {
 public:
  MeshSampler(std::shared_ptr<const Shading> shading, bool use_background, MeshRaster raster,
              const content::Matrix& to_device)
      : Sampler(std::move(shading), use_background), raster_(std::move(raster)), to_device_(to_device) {}

  Colour at(double x, double y) const override {
    const auto [dx, dy] = to_device_.apply(x, y);
    const Colour c = raster_.at(dx, dy);
    return c.alpha > 0 ? c : outside_;
  }

 private:
  MeshRaster raster_;
  content::Matrix to_device_;
};

std::unique_ptr<ShadingSampler> mesh_sampler(RunState& state, std::shared_ptr<const Shading> shading,
                                             const content::Matrix& to_device, const cos::Rect& area,
                                             bool use_background) {
  std::optional<MeshRaster> raster = MeshRaster::over(area);
  if (!raster) {
    state.limit("a mesh shading is too large to draw");
    return nullptr;
  }
  const Shading& s = *shading;
  MeshRaster::Shade shade;
  std::optional<ColourRamp> ramp;
  if (!s.functions.empty()) {
    const double t0 = s.decode.size() >= 6 ? s.decode[4] : 0;
    const double t1 = s.decode.size() >= 6 ? s.decode[5] : 1;
    ramp.emplace(s, t0, t1);
    shade = [&ramp, t0, t1](const MeshColour& c) { return ramp->at(t1 != t0 ? (c[0] - t0) / (t1 - t0) : 0); };
  } else {
    shade = [](const MeshColour& c) { return Colour{c[0], c[1], c[2], 1}; };
  }
  if (!raster->draw(*s.mesh, to_device, shade)) state.limit("a mesh shading was cut short by its drawing budget");
  return std::make_unique<MeshSampler>(std::move(shading), use_background, std::move(*raster), to_device);
}

}  // namespace

std::unique_ptr<ShadingSampler> make_shading_sampler(RunState& state, std::shared_ptr<const Shading> shading,
                                                     const content::Matrix& to_device, const cos::Rect& area,
                                                     bool use_background) {
  switch (shading->type) {
    case 1: {
      const std::optional<content::Matrix> inverse = shading->matrix.invert();
      if (!inverse) return nullptr;
      return std::make_unique<FunctionSampler>(std::move(shading), use_background, *inverse);
    }
    case 2: return std::make_unique<AxialSampler>(std::move(shading), use_background);
    case 3: return std::make_unique<RadialSampler>(std::move(shading), use_background);
    default:
      if (!shading->mesh) return nullptr;
      return mesh_sampler(state, std::move(shading), to_device, area, use_background);
  }
}

}  // namespace vl::interp::detail
