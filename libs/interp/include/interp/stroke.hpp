// How a path is drawn: fill rules and stroke properties.
#pragma once

#include <variant>
#include <vector>

namespace vl::interp {

enum class FillRule { NonZero = 0, EvenOdd = 1 };
enum class LineCap { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin { Miter = 0, Round = 1, Bevel = 2 };

// Stroke properties as the graphics state holds them, in user space.
struct StrokeStyle {
  float width = 1;
  float miter_limit = 10;
  float dash_phase = 0;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  std::vector<float> dash;  // empty: solid

  bool operator==(const StrokeStyle&) const = default;
};

struct Fill {
  FillRule rule = FillRule::NonZero;
  bool operator==(const Fill&) const = default;
};
struct Stroke {
  StrokeStyle style;
  bool operator==(const Stroke&) const = default;
};

// What draw_path and draw_rect do with their geometry.
using DrawMode = std::variant<Fill, Stroke>;

}  // namespace vl::interp
