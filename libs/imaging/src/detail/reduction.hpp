// How far a codec that can decode at 1/2, 1/4, ... of the full size may
// reduce an image that will be drawn at the hinted size.
#pragma once

#include <cstdint>

#include "imaging/sample_image.hpp"

namespace vl::imaging::detail {

// The largest power of two d, at most max_denominator, such that
// ceil(width / d) and ceil(height / d) still cover the hint; 1 when the hint
// asks for full resolution.
std::uint32_t reduction_for(std::uint32_t width, std::uint32_t height, const DecodeHint& hint,
                            std::uint32_t max_denominator);

}  // namespace vl::imaging::detail
