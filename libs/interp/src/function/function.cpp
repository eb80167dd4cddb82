/*
 * Wraps the compute step of every function type: inputs are padded and clipped before it, outputs
 * are cleared before it and clipped after it.
 */
#include "function/function.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl::interp::detail {

namespace {

double clip(double v, const Interval& interval) {
  // NaN would pass through clamp unchanged, so it is replaced first.
  if (std::isnan(v)) return interval.first;
  // An interval may be stored reversed, while clamp needs low before high: (1, 0) still limits 1.5
  // to 1.
  return std::clamp(v, std::min(interval.first, interval.second), std::max(interval.first, interval.second));
}

// Inputs of any real function fit here; more are not read.
constexpr std::size_t kMaxInputs = 32;

}  // namespace

double interpolate(double x, double x0, double x1, double y0, double y1) {
  if (x1 == x0) return y0;
  return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

void Function::evaluate(std::span<const double> in, std::span<double> out) const {
  std::array<double, kMaxInputs> clipped{};
  const std::size_t n = std::min(inputs(), kMaxInputs);
  for (std::size_t i = 0; i < n; ++i) clipped[i] = clip(i < in.size() ? in[i] : 0.0, domain_[i]);
  const std::size_t m = outputs();
  if (out.size() < m) return;
  // compute may write fewer than m values; the others then read 0.
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(m), 0.0);
  compute(clipped.data(), out.data());
  for (std::size_t i = 0; i < m; ++i) {
    if (i < range_.size()) {
      out[i] = clip(out[i], range_[i]);
    } else if (!std::isfinite(out[i])) {
      out[i] = 0;
    }
  }
}

}  // namespace vl::interp::detail
