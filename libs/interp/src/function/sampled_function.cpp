/*
 * Evaluates a function stored as a grid of integer samples by multilinear interpolation. Each
 * input becomes a lower grid index and a fraction; the corners of that cell are summed by weight,
 * and the sums are mapped to the decode intervals. compute indexes all vectors unchecked, so their
 * lengths must agree with the domain, range and grid.
 */
#include "function/sampled_function.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl::interp::detail {

namespace {
// Inputs interpolated between grid points; beyond this many the nearest
// grid point is taken (2^inputs corners per evaluation otherwise).
constexpr std::size_t kMaxInterpolatedInputs = 8;
}  // namespace

// The largest sample value is 2^bits - 1, such as 255 for 8 bits.
SampledFunction::SampledFunction(std::vector<Interval> domain, std::vector<Interval> range,
                                 std::vector<std::uint32_t> size, std::vector<Interval> encode,
                                 std::vector<Interval> decode, int bits_per_sample, std::vector<std::uint32_t> samples)
    : Function(std::move(domain), std::move(range)),
      size_(std::move(size)),
      encode_(std::move(encode)),
      decode_(std::move(decode)),
      max_sample_(std::ldexp(1.0, bits_per_sample) - 1),
      samples_(std::move(samples)) {}

void SampledFunction::compute(const double* in, double* out) const {
  const std::size_t m = inputs();
  const std::size_t n = outputs();
  // Position of each input on its axis of the grid.
  std::array<std::size_t, 32> lower{};
  std::array<double, 32> fraction{};
  for (std::size_t i = 0; i < m; ++i) {
    const double top = static_cast<double>(size_[i] - 1);
    double e = interpolate(in[i], domain()[i].first, domain()[i].second, encode_[i].first, encode_[i].second);
    e = std::isnan(e) ? 0.0 : std::clamp(e, 0.0, top);
    // e is at least 0: truncation is its floor, without a library call.
    lower[i] = static_cast<std::size_t>(e);
    // At the last grid point the cell before it is used, so an upper neighbour exists: size 4 and
    // e = 3 give index 2, fraction 1.
    if (lower[i] >= size_[i] - 1 && size_[i] > 1) lower[i] = size_[i] - 2;
    fraction[i] = size_[i] > 1 ? e - static_cast<double>(lower[i]) : 0.0;
    if (m > kMaxInterpolatedInputs) {
      lower[i] = static_cast<std::size_t>(e + 0.5);
      fraction[i] = 0;
    }
  }
  const std::size_t corners = m > kMaxInterpolatedInputs ? 1 : (std::size_t{1} << m);
  for (std::size_t j = 0; j < n; ++j) out[j] = 0;
  for (std::size_t corner = 0; corner < corners; ++corner) {
    double weight = 1;
    std::size_t index = 0;
    std::size_t stride = 1;
    for (std::size_t i = 0; i < m; ++i) {
      const bool upper = (corner >> i) & 1;
      // Also keeps the index inside an axis of size 1, whose fraction is 0.
      if (upper && fraction[i] == 0) {
        weight = 0;
        break;
      }
      weight *= upper ? fraction[i] : 1 - fraction[i];
      // The first input varies fastest: on a 4 by 5 grid, indices 2 and 3 give 2 + 3 * 4 = 14.
      index += (lower[i] + (upper ? 1 : 0)) * stride;
      stride *= size_[i];
    }
    if (weight == 0) continue;
    for (std::size_t j = 0; j < n; ++j) {
      out[j] += weight * static_cast<double>(samples_[index * n + j]);
    }
  }
  for (std::size_t j = 0; j < n; ++j) {
    out[j] = interpolate(out[j], 0, max_sample_, decode_[j].first, decode_[j].second);
  }
}

}  // namespace vl::interp::detail
