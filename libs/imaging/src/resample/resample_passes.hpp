// The inner loops of the resampler: one target row of a vertical pass, one
// of a horizontal pass, and the alpha premultiplication around them. On
// x86-64 the bulk of each row goes through SSE2 (pairs of taps multiplied
// and added at once); what is left over, and every other machine, takes
// the plain loops, which give the same integers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/resample.hpp"
#include "resample/filter_axis.hpp"

namespace vl::imaging::detail {

// The vertical pass keeps 6 fraction bits in its 16-bit output: Catmull-Rom
// overshoot stays within ±1.25 × 255, so values fit, and the horizontal
// pass rounds only once.
inline constexpr int kIntermediateBits = 6;

// One source-wide row from `count` source rows (rows[k] the k-th, each
// `elements` bytes) weighted by weights[k]: bytes when the width does not
// change, else 16-bit values with the intermediate fraction bits.
void vertical_row(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t count,
                  std::size_t elements, std::uint8_t* out);
void vertical_row(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t count,
                  std::size_t elements, std::int16_t* out);

// One target row of bytes from a row of `elements` 16-bit values.
void horizontal_row(const std::int16_t* in, std::size_t elements, const FilterAxis& axis, int channels,
                    std::uint8_t* out);

// RGBA to premultiplied RGBA, each channel rounded to the nearest byte; in
// and out may be the same row.
void premultiply_row(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out);
// Filter overshoot can leave colour above alpha: cut to alpha, in place.
void clamp_to_alpha_row(std::uint8_t* pixels, std::size_t count);
// Premultiplied RGBA (colour at most alpha) back to straight RGBA.
void unpremultiply_row(const std::uint8_t* in, std::size_t count, std::uint8_t* out);

}  // namespace vl::imaging::detail
