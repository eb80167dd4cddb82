// Rectangles, quadrilaterals and numbers as the annotation library takes
// them from callers and writes them into files.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "annot/rgb.hpp"
#include "cos/object.hpp"
#include "cos/rect.hpp"

namespace vl::annot {

// Four reals x0, y0, x1, y1 as in a PDF Rect, in page space; normalised
// (lower-left corner first) only where an operation says so.
using Rect = cos::Rect;

// One quadrilateral in the order of a PDF QuadPoints entry:
// x1 y1 x2 y2 x3 y3 x4 y4.
using Quad = std::array<double, 8>;

// A sane number is finite with a magnitude strictly below kMaxSaneMagnitude;
// an empty list is sane.
bool is_sane(double value);
bool all_sane(std::span<const double> values);

// Lower-left corner first.
Rect normalize_rect(const Rect& rect);
// Grown by d on every side.
Rect inflate_rect(const Rect& rect, double d);
// The first four values, as given; none when there are fewer.
std::optional<Rect> rect_from_numbers(std::span<const double> numbers);
// The normalised rectangle as one quadrilateral: upper-left, upper-right,
// lower-left, lower-right.
Quad quad_from_rect(const Rect& rect);

// An array of Real objects in the given order.
cos::Object numbers_array(std::span<const double> numbers);
// The rectangle's four numbers as stored, as Reals.
cos::Object rect_array(const Rect& rect);
// Three Reals, each limited to 0..1.
cos::Object rgb_array(const Rgb& color);

}  // namespace vl::annot
