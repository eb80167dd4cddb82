// Samplers of shadings: the colour at any point of shading space for
// function-based, axial and radial shadings (with /Extend); mesh shadings'
// triangles and function-based shadings' grids painted into the pixels
// asked for. Points the shading does not reach get the pattern's
// /Background, or nothing.
#pragma once

#include <memory>

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "interp/paint.hpp"
#include "paint/shading.hpp"

namespace vl::interp::detail {

struct RunState;

// A sampler for the shading placed on the device by to_device, over the
// device-space area; nullptr when the shading paints nothing there (with a
// warning through state when a budget was the cause).
std::unique_ptr<ShadingSampler> make_shading_sampler(RunState& state, std::shared_ptr<const Shading> shading,
                                                     const content::Matrix& to_device, const cos::Rect& area,
                                                     bool use_background);

}  // namespace vl::interp::detail
