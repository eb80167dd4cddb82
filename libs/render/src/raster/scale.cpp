/*
 * Turns page lengths into pixel counts and caps the scale so that a page stays within the side and
 * area limits.
 */
#include "render/raster/scale.hpp"

#include <cmath>
#include <limits>

namespace vl::render::raster {

namespace {

// The smaller of two, ignoring a NaN operand.
float min_ignoring_nan(float a, float b) { return std::fmin(a, b); }

}  // namespace

std::uint32_t pixel_extent(float length, float scale) {
  // The small allowance absorbs rounding noise: 100.005 gives 100 pixels, while 100.5 gives 101.
  const float v = length * scale - 0.01f;
  if (!std::isfinite(v)) return 1;
  const float up = std::ceil(v);
  if (up <= 1) return 1;
  // Casting a float beyond the integer's range is undefined, so it saturates first.
  if (up >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(up);
}

float max_scale(float width, float height, float requested) {
  const float a = std::fmax(width, 1);
  const float b = std::fmax(height, 1);
  const float d = std::fmax(a, b);
  // Pixels grow with the square of the scale, hence the root.
  const float area = std::sqrt(kMaxPixels / (a * b));
  const float side = kMaxSide / d;
  const float r = min_ignoring_nan(min_ignoring_nan(requested, side), area);
  if (std::isfinite(r) && r > 0) return r;
  // Reached when the request is zero or negative, for example; a NaN request already fell back to
  // the caps.
  return std::fmax(min_ignoring_nan(side, area), std::numeric_limits<float>::min());
}

}  // namespace vl::render::raster
