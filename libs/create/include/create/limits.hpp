// Bounds on what one new document may take from its inputs.
#pragma once

#include <cstdint>

namespace vl::create {

// Pixels of one decoded image (PNG, TIFF, GIF, BMP): a 10,000 × 10,000 photo;
// its RGBA samples stay below 400 MB, and only one image is held at a time.
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;
// Decoded bytes of one TIFF image as the decoder may allocate them.
inline constexpr std::uint64_t kMaxTiffImageBytes = std::uint64_t{1} << 31;
// The longest side of a page made from an image, in points.
inline constexpr double kMaxPageSide = 14400;
// Blank pages and text pages: the sides the page may have, in points.
inline constexpr double kMinPageSide = 3;
// Blank pages of one new document.
inline constexpr std::uint32_t kMaxBlankPages = 10000;

}  // namespace vl::create
