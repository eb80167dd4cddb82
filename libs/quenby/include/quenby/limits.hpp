// Bounds of the renderer device.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::quenby {

// Dashes one stroke may produce: a tiny dash over a long path cannot keep
// the rasteriser busy for ever.
inline constexpr double kMaxDashes = 250000;
// Largest side of one cairo surface; larger outputs are drawn in tiles.
inline constexpr std::uint32_t kMaxSurfaceSide = 32767;
// Device coordinates kept within this distance of the canvas: cairo holds
// coordinates in 24.8 fixed point, which overflows near 8 million.
inline constexpr double kGuardBand = 1 << 20;
// A zero-width stroke is the thinnest line the device draws: one pixel,
// without anti-aliasing. Any other stroke is at least a quarter pixel wide,
// so thin lines keep ink in proportion to their width and stay visible.
inline constexpr double kZeroWidthStrokePixels = 1.0;
inline constexpr double kMinStrokePixels = 0.25;
// Strokes along the pixel rows or columns thinner than this (hairlines,
// well under half a pixel) are moved onto one whole row or column, so they
// stay visible and crisp instead of a faint grey smear over two; wider
// ones, the half-point rules of forms among them, are drawn with the
// coverage and sub-pixel placement text and fills get, so a rule and the
// text beside it agree.
inline constexpr double kMaxSnappedStrokePixels = 0.35;
// An edge this close to a pixel boundary (or half a pixel, where edges
// round) counts as on it: a page scale kept in single precision puts edges
// meant to fall on one a rounding error off it.
inline constexpr double kPixelEdgeSlack = 1e-3;
// Pixels of any image buffer the renderer makes or accepts (2^28, a 16384 ×
// 16384 image): what one image may cost is bounded, whatever it declares.
inline constexpr std::uint64_t kImagePixelBudget = std::uint64_t{1} << 28;
// Largest side an image is downsampled to.
inline constexpr std::uint32_t kMaxResampledSide = 32767;
// Largest side of a tiling pattern's cell in pixels, along its box and along
// one step: a tiny cell under a huge scale cannot ask for a huge image.
inline constexpr double kMaxTilingCellSide = 3000;
// A tiling pattern is laid at device resolution, its cell copied on whole
// pixels, when the area it fills takes at most this many copies and this
// many pixels; past either its cell is repeated by cairo instead.
inline constexpr std::uint64_t kMaxDeviceTiles = 4096;
inline constexpr double kMaxDeviceTilingPixels = 16.0 * 1024 * 1024;
// Bytes of rasterised glyph masks one cache keeps; past it the cache starts
// afresh, so a thread that renders for hours holds no more.
inline constexpr std::size_t kMaxGlyphMaskBytes = std::size_t{64} << 20;

// Bytes of glyph outlines one cache keeps; past it the cache starts afresh.
// A renderer that keeps its cache from page to page over a document of
// many fonts holds no more.
inline constexpr std::size_t kMaxOutlineBytes = std::size_t{32} << 20;

// What one InterpreterCache may keep.
struct CacheLimits {
  std::size_t glyph_mask_bytes = kMaxGlyphMaskBytes;
  std::size_t outline_bytes = kMaxOutlineBytes;
};

}  // namespace vl::quenby
