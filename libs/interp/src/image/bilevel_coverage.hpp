// One-bit samples boxed straight down to a smaller size: each target pixel
// is the share of the source pixels in its box that paint, counted a word
// of bits at a time. A page-sized scanned mask drawn small never becomes a
// byte a source pixel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "image/image_samples.hpp"
#include "interp/image.hpp"

namespace vl::interp::detail {

// The coverage of samples (one component of one bit) at width × height,
// neither larger than the samples' own side: source column x falls in
// target column x × width / samples.width (rounded down), rows alike, and
// a box's value mixes levels[0] and levels[1] (the bytes a 0 and a 1 bit
// stand for) by how many of each it holds. None when the sizes do not fit
// or the memory cannot be had.
std::optional<ImagePixels> box_bilevel(const ImageSamples& samples, std::uint32_t width, std::uint32_t height,
                                       std::array<std::uint8_t, 2> levels);

}  // namespace vl::interp::detail
