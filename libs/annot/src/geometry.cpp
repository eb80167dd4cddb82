/*
 * Checks and reshapes rectangles and converts them, and colours, to the arrays stored in the
 * document. Numbers from outside go through the sanity test before use, and both array builders
 * end in numbers_array.
 */
#include "annot/geometry.hpp"

#include <algorithm>
#include <cmath>

#include "annot/limits.hpp"

namespace vl::annot {

// The limit itself is already too large; NaN and infinities fail too.
bool is_sane(double value) { return std::isfinite(value) && std::fabs(value) < kMaxSaneMagnitude; }

bool all_sane(std::span<const double> values) { return std::all_of(values.begin(), values.end(), is_sane); }

Rect normalize_rect(const Rect& rect) {
  return {std::min(rect.x0, rect.x1), std::min(rect.y0, rect.y1), std::max(rect.x0, rect.x1),
          std::max(rect.y0, rect.y1)};
}

// Expects ordered corners; a negative d shrinks the rectangle.
Rect inflate_rect(const Rect& rect, double d) { return {rect.x0 - d, rect.y0 - d, rect.x1 + d, rect.y1 + d}; }

// Extra numbers are ignored and the corners aren't put in order.
std::optional<Rect> rect_from_numbers(std::span<const double> numbers) {
  if (numbers.size() < 4) return std::nullopt;
  return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

Quad quad_from_rect(const Rect& rect) {
  const Rect r = normalize_rect(rect);
  // Upper corners first, each pair left to right: 10, 20, 50, 40 gives 10, 40, 50, 40, 10, 20, 50,
  // 20.
  return {r.x0, r.y1, r.x1, r.y1, r.x0, r.y0, r.x1, r.y0};
}

cos::Object numbers_array(std::span<const double> numbers) {
  cos::Object::Array array;
  array.reserve(numbers.size());
  for (const double n : numbers) array.emplace_back(n);
  return cos::Object(std::move(array));
}

cos::Object rect_array(const Rect& rect) {
  const double numbers[] = {rect.x0, rect.y0, rect.x1, rect.y1};
  return numbers_array(numbers);
}

cos::Object rgb_array(const Rgb& color) {
  const double numbers[] = {std::clamp(color.red, 0.0, 1.0), std::clamp(color.green, 0.0, 1.0),
                            std::clamp(color.blue, 0.0, 1.0)};
  return numbers_array(numbers);
}

}  // namespace vl::annot
