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

// Pixels held while an image is prepared: 1 (gray), 3 (RGB) or 4 (RGBA,
// straight alpha) channels. They stay where the decoder left them (view)
// until a step makes new ones (owned).
struct HeldPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 1;
  base::ByteSpan view;
  base::ByteVec owned;

  void own(base::ByteVec bytes) {
    owned = std::move(bytes);
    view = owned;
  }
};

enum class ResampleOutcome {
  Done,       // pixels now hold the target size
  OverLimit,  // the plan exceeds the resampling limits; pixels unchanged
  Failed,     // memory could not be had; pixels unchanged
};

// Downsamples the pixels in place with the Catmull-Rom filter (RGBA
// filtered premultiplied).
ResampleOutcome resample(HeldPixels& pixels, std::uint32_t width, std::uint32_t height);

// A cairo surface of the pixels: opaque RGB24 for gray and RGB, ARGB32
// premultiplied for RGBA, surrounded by border transparent pixels (which
// makes it ARGB32); none when it cannot be allocated.
Surface pack_surface(const HeldPixels& pixels, int border);

// An A8 surface of one-channel pixels (a stencil's coverage or an opacity).
Surface pack_mask(const HeldPixels& pixels);

}  // namespace vl::quenby::detail
