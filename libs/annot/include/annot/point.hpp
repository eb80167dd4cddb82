// annot::Point: a point in the page's default user space (y up).
#pragma once

#include "cos/point.hpp"

namespace vl::annot {

using cos::Point;

}  // namespace vl::annot
