// Output sizes of whole-page requests: at most 8192 pixels on the longer
// side and about 64,000,000 pixels in all. Public so that callers can
// predict image sizes (and memory) before asking.
#pragma once

#include <cstdint>

namespace vl::render::raster {

inline constexpr float kMaxSide = 8192;
inline constexpr float kMaxPixels = 64'000'000;

// Pixels covering length points at scale: ceil(length * scale - 0.01), at
// least 1, saturating at 2^32 - 1; 1 when not finite.
std::uint32_t pixel_extent(float length, float scale);

// The scale a whole page of width x height points is drawn at when asked
// for requested: requested, reduced to the side and area limits; an
// unusable request (zero, negative, infinite, NaN) gives the largest
// allowed scale.
float max_scale(float width, float height, float requested);

}  // namespace vl::render::raster
