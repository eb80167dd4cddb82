// A rectangle in PDF user space as the inspection reads it: normalised so
// that x0 <= x1 and y0 <= y1.
#pragma once

#include "render/rect.hpp"

namespace vl::render::inspect {

using Rect = render::Rect;

}  // namespace vl::render::inspect
