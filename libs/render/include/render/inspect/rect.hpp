// A rectangle in PDF user space as the inspection reads it: normalised so
// that x0 <= x1 and y0 <= y1.
#pragma once

namespace vl::render::inspect {

struct Rect {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  bool operator==(const Rect&) const = default;
};

}  // namespace vl::render::inspect
