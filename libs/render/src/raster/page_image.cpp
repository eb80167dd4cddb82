/*
 * Reads single pixels from a finished image's row-major, four-byte buffer, and tells from its
 * warnings whether drawing was limited.
 */
#include "render/raster/page_image.hpp"

#include <algorithm>

namespace vl::render::raster {

std::optional<std::array<std::uint8_t, 4>> PageImage::rgba(std::uint32_t x, std::uint32_t y) const {
  if (x >= width || y >= height || pixels.size() != std::size_t{width} * height * 4) return std::nullopt;
  // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::size_t at = (std::size_t{y} * width + x) * 4;
  return std::array<std::uint8_t, 4>{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

bool PageImage::limited() const {
  return std::any_of(warnings.begin(), warnings.end(),
                     [](const RenderWarning& w) { return w.kind == RenderWarning::Kind::DrawingLimited; });
}

}  // namespace vl::render::raster
