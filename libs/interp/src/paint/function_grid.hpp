// A function-based shading drawn into device pixels. Its colour is
// computed on a coarse grid of blocks, and a block is mixed from its
// corners when the colours at its middle and the middles of its sides agree
// with that mix; where neighbouring colours differ (steps, curves) the
// block is split, down to single pixels. Only pixels whose centres lie in
// the domain are painted.
#pragma once

#include <optional>

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "paint/device_raster.hpp"
#include "paint/shading.hpp"

namespace vl::interp::detail {

// A function-based shading placed on the device: device pixels back to
// its domain, and the domain's box on the device.
struct FunctionPlacement {
  content::Matrix to_domain;
  cos::Rect domain_on_device;
};

// The placement of the shading mapped to the device by to_device; none
// when the shading's matrices cannot be inverted.
std::optional<FunctionPlacement> place_function_shading(const Shading& shading, const content::Matrix& to_device);

// Paints the pixels whose centres fall inside the shading's domain; the
// others are left as they are. The coarse blocks lie on the device from
// its origin, so that any pixels asked for get the same colours.
void draw_function_shading(const PixelBlock& pixels, const Shading& shading, const FunctionPlacement& placement);

}  // namespace vl::interp::detail
