// Arithmetic-coded generic regions and generic refinement regions of JBIG2,
// decoded into bitmaps of one byte a pixel (1 black). jbig2dec 0.19 cannot
// keep a generic region as an intermediate result for a refinement to
// refer to; pages that have one are decoded with these.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/bytes.hpp"

namespace vl::imaging::detail {

struct Bitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, 0 or 1

  Bitmap() = default;
  Bitmap(std::uint32_t w, std::uint32_t h, std::uint8_t fill = 0)
      : width(w), height(h), pixels(std::size_t{w} * h, fill) {}
  // 0 outside the bitmap.
  int at(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
  }
};

// An adaptive template pixel: where it lies from the pixel decoded.
struct AtPixel {
  std::int8_t dx = 0;
  std::int8_t dy = 0;
};

struct GenericParams {
  int template_id = 0;  // 0 to 3
  bool typical_prediction = false;
  std::array<AtPixel, 4> at{};  // template 0 uses four, the others one
};

struct RefinementParams {
  int template_id = 0;  // 0 or 1
  bool typical_prediction = false;
  std::array<AtPixel, 2> at{};  // template 0 only
};

// Asked once a row; true abandons the region.
using RowStop = std::function<bool()>;

// False when stopped; the bitmap (of its size already) holds the rows
// decoded so far.
bool decode_generic(base::ByteSpan data, const GenericParams& params, Bitmap& out, const RowStop& stop);

// The refinement of reference (aligned with out's top-left corner).
bool decode_refinement(base::ByteSpan data, const RefinementParams& params, const Bitmap& reference, Bitmap& out,
                       const RowStop& stop);

}  // namespace vl::imaging::detail
