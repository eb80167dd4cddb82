// The box the shared reading order reads for a thing on an export page:
// the page model's y grows upwards, the reading order's downwards.
#pragma once

#include "render/order/reading_order.hpp"

namespace vl::office::detail {

inline render::order::Item reading_item(double x0, double y0, double x1, double y1, double line_height) {
  return render::order::Item{
      render::Rect{static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(x1), static_cast<float>(-y0)},
      static_cast<float>(line_height)};
}

}  // namespace vl::office::detail
