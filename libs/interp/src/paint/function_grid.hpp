// A function-based shading drawn into device pixels. Its colour is
// computed on a coarse grid of blocks, and a block is mixed from its
// corners when the colours at its middle and the middles of its sides agree
// with that mix; where neighbouring colours differ (steps, curves) the
// block is split, down to single pixels. Only pixels whose centres lie in
// the domain are painted.
#pragma once

#include "content/matrix.hpp"
#include "paint/device_raster.hpp"
#include "paint/shading.hpp"

namespace vl::interp::detail {

// Paints the pixels of the raster whose centres fall inside the shading's
// domain, the shading mapped to the device by to_device. False when the
// shading's matrices cannot be inverted.
bool draw_function_shading(DeviceRaster& raster, const Shading& shading, const content::Matrix& to_device);

}  // namespace vl::interp::detail
