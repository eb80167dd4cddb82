#include "resample/filter_axis.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/fallible.hpp"

namespace vl::imaging::detail {

namespace {

// Catmull-Rom: the cubic BC-spline with B = 0, C = 0.5, support radius 2.
double catmull_rom(double x) {
  x = std::fabs(x);
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

// Target pixel j has its centre at (j + 0.5) × scale in source pixels;
// the kernel is widened by the scale when shrinking, so its support is
// 2 × max(scale, 1) either side.
struct Geometry {
  double scale;
  double stretch;  // max(scale, 1)
  double support;
};

Geometry geometry(std::uint32_t source, std::uint32_t target) {
  const double scale = static_cast<double>(source) / target;
  const double stretch = std::max(scale, 1.0);
  return {scale, stretch, 2 * stretch};
}

}  // namespace

std::uint32_t max_taps(std::uint32_t source, std::uint32_t target) {
  const Geometry g = geometry(source, target);
  // Source pixel i counts when |i + 0.5 - centre| < support: an open
  // interval 2 × support wide; one more for rounding.
  const double taps = std::ceil(2 * g.support) + 1;
  return static_cast<std::uint32_t>(std::min<double>(taps, source));
}

std::optional<std::uint64_t> axis_table_bytes(std::uint32_t source, std::uint32_t target) {
  if (source == target) return 0;
  const std::uint64_t taps = max_taps(source, target);
  // first and count, then the weights.
  return std::uint64_t{target} * (8 + taps * 2);
}

bool build_axis(std::uint32_t source, std::uint32_t target, FilterAxis& axis) {
  axis.source = source;
  axis.target = target;
  if (source == target) return true;
  const Geometry g = geometry(source, target);
  axis.taps = max_taps(source, target);
  if (!base::try_resize(axis.first, target) || !base::try_resize(axis.count, target) ||
      !base::try_resize(axis.weights, std::size_t{target} * axis.taps, std::int16_t{0}))
    return false;
  std::vector<double> w(axis.taps);
  for (std::uint32_t j = 0; j < target; ++j) {
    const double centre = (j + 0.5) * g.scale;
    const auto low = static_cast<std::int64_t>(std::floor(centre - g.support - 0.5)) + 1;
    const auto high = static_cast<std::int64_t>(std::ceil(centre + g.support - 0.5)) - 1;
    const std::int64_t first = std::clamp<std::int64_t>(low, 0, source - 1);
    const std::int64_t last = std::clamp<std::int64_t>(high, first, source - 1);
    const auto count = static_cast<std::uint32_t>(std::min<std::int64_t>(last - first + 1, axis.taps));
    double sum = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      w[k] = catmull_rom((static_cast<double>(first + k) + 0.5 - centre) / g.stretch);
      sum += w[k];
    }
    // Near the edges the kernel is cut off; what is left is normalised.
    std::int16_t* out = axis.weights.data() + std::size_t{j} * axis.taps;
    int total = 0;
    std::uint32_t largest = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      out[k] = static_cast<std::int16_t>(std::lround(w[k] / sum * (1 << kWeightBits)));
      total += out[k];
      if (out[k] > out[largest]) largest = k;
    }
    out[largest] = static_cast<std::int16_t>(out[largest] + ((1 << kWeightBits) - total));
    axis.first[j] = static_cast<std::uint32_t>(first);
    axis.count[j] = count;
  }
  return true;
}

}  // namespace vl::imaging::detail
