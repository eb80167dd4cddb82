// Where two rendered page images differ, as a short list of rectangles:
// changes are found on cells of 8 x 8 pixels and cells close together make
// one area, so a changed word comes out as one rectangle and noise does not
// fragment the result. Pure function; nothing fails.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vl::compare {

// Borrowed RGBA pixels, rows top to bottom without padding.
struct RgbaImage {
  std::span<const std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Columns and rows x0 <= x < x1, y0 <= y < y1 of the first image.
struct PixelRect {
  std::uint32_t x0 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y1 = 0;
  bool operator==(const PixelRect&) const = default;
};

inline constexpr std::uint32_t kCellPixels = 8;

// The areas of the first image where some channel of the second image,
// sampled onto the first's grid, differs by more than threshold. Pixels a
// short buffer lacks count as unchanged.
std::vector<PixelRect> raster_diff(const RgbaImage& first, const RgbaImage& second, std::uint8_t threshold);

}  // namespace vl::compare
