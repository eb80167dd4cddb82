/*
 * Computes a pixel buffer's byte count, or nothing when a factor is zero, the pixel limit is
 * exceeded or the product would overflow. Dividing avoids overflow in the checks: with max_pixels
 * 100 and width 30, height may reach 3.
 */
#include "imaging/limits.hpp"

#include <limits>

namespace vl::imaging {

std::optional<std::size_t> buffer_size(std::uint64_t width, std::uint64_t height, std::uint64_t bytes_per_pixel,
                                       const Limits& limits) {
  if (width == 0 || height == 0 || bytes_per_pixel == 0) return std::nullopt;
  if (width > limits.max_pixels || height > limits.max_pixels / width) return std::nullopt;
  const std::uint64_t pixels = width * height;
  if (bytes_per_pixel > std::numeric_limits<std::size_t>::max() / pixels) return std::nullopt;
  return static_cast<std::size_t>(pixels * bytes_per_pixel);
}

}  // namespace vl::imaging
