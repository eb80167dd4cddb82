// The inner loops of the resampler: one target row of a vertical pass, one
// of a horizontal pass, and the alpha premultiplication around them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/resample.hpp"
#include "resample/filter_axis.hpp"

namespace vl::imaging::detail {

// The vertical pass keeps 6 fraction bits in its 16-bit output when a
// horizontal pass follows: Catmull-Rom overshoot stays within ±1.25 × 255,
// so values fit, and the second pass rounds only once.
inline constexpr int kIntermediateBits = 6;

template <typename T>
inline std::uint8_t clamp_byte(T v) {
  return static_cast<std::uint8_t>(std::clamp<T>(v, 0, 255));
}

// One target row from `count` source rows (row(k) gives the k-th, each
// `elements` bytes): to bytes, or to 16-bit values with the intermediate
// fraction bits.
template <typename Out, typename RowOf>
void vertical_row(RowOf row, const std::int16_t* weights, std::uint32_t count, std::size_t elements, Out* out) {
  constexpr std::size_t kBlock = 512;
  constexpr int kShift = std::is_same_v<Out, std::uint8_t> ? kWeightBits : kWeightBits - kIntermediateBits;
  std::int32_t acc[kBlock];
  for (std::size_t x0 = 0; x0 < elements; x0 += kBlock) {
    const std::size_t n = std::min(kBlock, elements - x0);
    std::fill_n(acc, n, std::int32_t{1} << (kShift - 1));
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint8_t* in = row(k) + x0;
      const std::int32_t w = weights[k];
      // Whole blocks have a fixed trip count, which the compiler vectorises.
      if (n == kBlock) {
        for (std::size_t x = 0; x < kBlock; ++x) acc[x] += w * in[x];
      } else {
        for (std::size_t x = 0; x < n; ++x) acc[x] += w * in[x];
      }
    }
    for (std::size_t x = 0; x < n; ++x) {
      const std::int32_t v = acc[x] >> kShift;
      if constexpr (std::is_same_v<Out, std::uint8_t>) {
        out[x0 + x] = clamp_byte(v);
      } else {
        out[x0 + x] = static_cast<std::int16_t>(v);
      }
    }
  }
}

// One target row from a source row of bytes or of intermediate values.
template <int Channels, typename In>
void horizontal_row(const In* in, const FilterAxis& axis, std::uint8_t* out) {
  constexpr int kShift = std::is_same_v<In, std::uint8_t> ? kWeightBits : kWeightBits + kIntermediateBits;
  for (std::uint32_t j = 0; j < axis.target; ++j) {
    const std::int16_t* w = axis.weights.data() + std::size_t{j} * axis.taps;
    const In* p = in + std::size_t{axis.first[j]} * Channels;
    std::int32_t acc[Channels];
    for (int c = 0; c < Channels; ++c) acc[c] = std::int32_t{1} << (kShift - 1);
    const std::uint32_t count = axis.count[j];
    for (std::uint32_t k = 0; k < count; ++k, p += Channels) {
      for (int c = 0; c < Channels; ++c) acc[c] += w[k] * p[c];
    }
    for (int c = 0; c < Channels; ++c) out[std::size_t{j} * Channels + c] = clamp_byte(acc[c] >> kShift);
  }
}

template <typename In>
void horizontal_row(const In* in, const FilterAxis& axis, int channels, std::uint8_t* out) {
  switch (channels) {
    case 1: return horizontal_row<1>(in, axis, out);
    case 3: return horizontal_row<3>(in, axis, out);
    default: return horizontal_row<4>(in, axis, out);
  }
}

// RGBA to premultiplied RGBA, each channel rounded to the nearest byte.
void premultiply_row(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out);
// Premultiplied RGBA back to straight RGBA, in place; colour above alpha
// (filter overshoot) is cut to alpha first.
void unpremultiply_row(std::uint8_t* pixels, std::size_t count);

}  // namespace vl::imaging::detail
