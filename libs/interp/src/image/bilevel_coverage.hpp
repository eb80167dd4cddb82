// One-bit samples boxed straight down to a smaller size: each target pixel
// is the share of its box's area over the source that paints, counted a
// word of bits at a time. A page-sized scanned mask drawn small never
// becomes a byte a source pixel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "image/image_samples.hpp"
#include "interp/image.hpp"

namespace vl::interp::detail {

// The coverage of samples (one component of one bit) at width × height,
// neither larger than the samples' own side: target pixel (i, j) covers
// the source from i × samples.width / width to (i + 1) × samples.width /
// width across, rows alike, and mixes levels[0] and levels[1] (the bytes a
// 0 and a 1 bit stand for) by the area of each it covers, source pixels cut
// by its edges in part. None when the sizes do not fit or the memory cannot
// be had.
std::optional<ImagePixels> box_bilevel(const ImageSamples& samples, std::uint32_t width, std::uint32_t height,
                                       std::array<std::uint8_t, 2> levels);

}  // namespace vl::interp::detail
