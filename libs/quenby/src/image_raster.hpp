// Image pixels on their way to cairo: the buffer limits, the size an image
// is downsampled to, the Catmull-Rom downsampling itself, and the packing
// into cairo surfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/bytes.hpp"
#include "cairo_handles.hpp"
#include "imaging/resample.hpp"
#include "interp/image.hpp"

namespace vl::quenby::detail {

// width × height × channels, or none when a side is 0, channels is not 1,
// 3 or 4, or the pixel count is over the image pixel budget.
std::optional<std::size_t> image_buffer_len(std::uint64_t width, std::uint64_t height, std::uint64_t channels);
// image_buffer_len, and none when a side is over what a cairo surface holds.
std::optional<std::size_t> backend_buffer_len(std::uint64_t width, std::uint64_t height, std::uint64_t channels);

// The size to downsample an image of width × height to when one of its
// pixels spans sx × sy device pixels: when either axis shrinks, both
// follow the device size (at least 1, at most kMaxResampledSide); else
// the size itself.
std::pair<std::uint32_t, std::uint32_t> resample_target(std::uint32_t width, std::uint32_t height, double sx,
                                                        double sy);

// Pixels held while an image is prepared, where the decoder left them: 1
// (gray) or 3 (RGB) channels, and an opacity of the same size beside them
// when the image has one.
struct HeldPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 1;
  base::ByteSpan view;
  base::ByteSpan alpha;  // empty, or width × height bytes
};

enum class ResampleOutcome {
  Done,       // the surface holds the target size
  OverLimit,  // the plan exceeds the resampling limits; no surface
  Failed,     // memory could not be had; no surface
};

// Plans downsampling the pixels to width × height with the Catmull-Rom
// filter (colour with opacity filtered premultiplied); Done with the plan.
ResampleOutcome plan_resample(const HeldPixels& pixels, std::uint32_t width, std::uint32_t height,
                              std::optional<imaging::Resampler>& plan);

// Target rows [rows.first, rows.end) of the plan (for the same pixels)
// straight into a fresh surface of the target's width (and border) holding
// those rows, packed as pack_surface or (as_mask) pack_mask would pack it.
ResampleOutcome resample_rows(const HeldPixels& pixels, const imaging::Resampler& plan, imaging::TargetRows rows,
                              int border, bool as_mask, Surface& surface);

// The target rows an image is downsampled and painted in at a time when it
// is not held whole: a band for each of up to eight threads that may help,
// however many there are.
std::uint32_t strip_rows();

// plan_resample and resample_rows of every row: a surface of width × height.
ResampleOutcome resample_surface(const HeldPixels& pixels, std::uint32_t width, std::uint32_t height, int border,
                                 bool as_mask, Surface& surface);

// A glyph's bitmap (coverage of 0 or 255 a pixel, width × height bytes)
// boxed down to width × height, at most its own size, as glyph renderers
// box a bitmap font's glyphs: each pixel the mean of the whole bits that
// start in it, so that a stem whose bits line up with a pixel keeps it
// solid.
interp::ImagePixels box_glyph_bitmap(const interp::ImagePixels& bits, std::uint32_t width, std::uint32_t height);

// A cairo surface of the pixels: opaque RGB24 for gray and RGB, ARGB32
// premultiplied with an opacity, surrounded by border transparent pixels
// (which makes it ARGB32); none when it cannot be allocated.
Surface pack_surface(const HeldPixels& pixels, int border);

// An A8 surface of one-channel pixels (a stencil's coverage or an opacity).
Surface pack_mask(const HeldPixels& pixels);

}  // namespace vl::quenby::detail
