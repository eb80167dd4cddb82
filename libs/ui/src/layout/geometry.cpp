/*
 * Does the arithmetic of split panes: cuts a rectangle into two children and a separator, finds
 * how far the split may move, and turns a drag back into a stored size. Lengths are measured in
 * what the separator leaves over, and resized_split_size builds on the first_length and available
 * that split_rect returned. Both give nullopt on unusable input, while split_position_range takes
 * its arguments unchecked.
 */
#include "ui/layout/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace vl::ui {
namespace {

bool finite(float v) { return std::isfinite(v); }

// Min and max length along the axis.
std::pair<float, float> along(const SizeLimits& l, SplitAxis axis) {
  return axis == SplitAxis::Vertical ? std::pair{l.min_height, l.max_height} : std::pair{l.min_width, l.max_width};
}

}  // namespace

bool SizeLimits::is_valid() const {
  return finite(min_width) && finite(min_height) && finite(max_width) && finite(max_height) && min_width >= 0 &&
         min_height >= 0 && min_width <= max_width && min_height <= max_height && max_width <= kUnbounded &&
         max_height <= kUnbounded;
}

bool valid_rect(const Rect& r) {
  // Finite edges can still be an infinite distance apart in float, so the differences are tested
  // too. Zero size passes.
  return finite(r.min_x) && finite(r.min_y) && finite(r.max_x) && finite(r.max_y) && finite(r.width()) &&
         finite(r.height()) && r.min_x <= r.max_x && r.min_y <= r.max_y;
}

std::optional<SplitRects> split_rect(const Rect& rect, SplitAxis axis, SplitSize size, float separator, float margin) {
  if (!valid_rect(rect) || !finite(separator) || separator < 0 || !finite(margin) || margin < 0 ||
      !finite(size.payload))
    return std::nullopt;
  const bool vertical = axis == SplitAxis::Vertical;
  const float total = vertical ? rect.height() : rect.width();
  const float gap = std::min(separator, total);
  const float available = total - gap;
  double wanted = 0;
  switch (size.kind) {
    case SplitSize::Kind::Ratio: wanted = double(available) * size.payload; break;
    case SplitSize::Kind::FixedFirst: wanted = size.payload; break;
    case SplitSize::Kind::FixedSecond: wanted = double(available) - size.payload; break;
  }
  // Capped at half, so the low bound can't pass the high one, which std::clamp forbids: a margin
  // of 60 in 100 becomes 50.
  const double m = std::min(double(margin), double(available) * 0.5);
  const float first_length = float(std::clamp(wanted, m, double(available) - m));

  const float start = vertical ? rect.min_y : rect.min_x;
  const float end = vertical ? rect.max_y : rect.max_x;
  // Rounding could carry the sum past the edge; the caps keep the bands in order and inside the
  // rectangle.
  const float t = std::min(start + first_length, end);
  const float u = std::min(t + gap, end);
  auto band = [&](float from, float to) {
    return vertical ? Rect{rect.min_x, from, rect.max_x, to} : Rect{from, rect.min_y, to, rect.max_y};
  };
  return SplitRects{band(start, t), band(t, u), band(u, end), first_length, available};
}

std::pair<float, float> split_position_range(float available, SplitAxis axis, const SizeLimits& first,
                                             const SizeLimits& second) {
  const auto [a_min, a_max] = along(first, axis);
  const auto [b_min, b_max] = along(second, axis);
  const float x = available;
  float f = 1;
  // Minimums that don't fit shrink by one factor: 300 and 500 in 400 give 0.5, so low and high
  // both become 150.
  if (x < a_min + b_min) f = x / std::max(a_min + b_min, 1.0f);
  const float low = std::min(a_min * f, x);
  const float high = std::min(std::max(x - b_min * f, low), x);
  const float low2 = std::max(low, x - b_max);
  const float high2 = std::min(high, a_max);
  // Maximums count only if they leave a range; otherwise the range from the minimums stands.
  if (low2 <= high2) return {low2, high2};
  return {low, high};
}

std::optional<SplitSize> resized_split_size(const SplitRects& rects, SplitSize size, float delta, float margin) {
  // The negated comparison refuses a NaN length as well as zero, by which the ratio would be
  // divided.
  if (!finite(size.payload) || !finite(delta) || !finite(margin) || margin < 0 || !(rects.available > 0))
    return std::nullopt;
  const double e = rects.available;
  const double m = std::min(double(margin), e * 0.5);
  // The old payload plays no part: the drag starts from first_length, so 249 moved by 249 in 996
  // gives ratio 0.5.
  const double moved = std::clamp(double(rects.first_length) + delta, m, e - m);
  switch (size.kind) {
    case SplitSize::Kind::Ratio: return SplitSize::ratio(float(moved / e));
    case SplitSize::Kind::FixedFirst: return SplitSize::fixed_first(float(moved));
    case SplitSize::Kind::FixedSecond: return SplitSize::fixed_second(float(e - moved));
  }
  return std::nullopt;
}

namespace docking {
bool valid_floating_rect(const Rect& r) {
  return finite(r.min_x) && finite(r.min_y) && finite(r.max_x) && finite(r.max_y) && r.width() > 0 && r.height() > 0 &&
         r.width() <= kUnbounded && r.height() <= kUnbounded;
}
}  // namespace docking

}  // namespace vl::ui
