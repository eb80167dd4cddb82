// The geometry a split layout rests on: the split axis and size a split
// node stores, dividing a rectangle into first child, separator and second
// child, the range a separator may move within so both children keep their
// size limits, and turning a separator movement back into a size. Lengths
// are logical points; one million points stands for unbounded.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace vl::ui {

// Stands for an unbounded length everywhere in the docking library.
inline constexpr float kUnbounded = 1000000.0f;

// A rectangle by its minimum and maximum corners.
struct Rect {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;

  float width() const { return max_x - min_x; }
  float height() const { return max_y - min_y; }
  // Edges included.
  bool contains(float x, float y) const { return x >= min_x && x <= max_x && y >= min_y && y <= max_y; }
  static Rect from_xywh(float x, float y, float w, float h) { return Rect{x, y, x + w, y + h}; }
  bool operator==(const Rect&) const = default;
};

enum class SplitAxis : std::uint8_t {
  Horizontal,  // side by side, lengths along x
  Vertical,    // one above the other, lengths along y
};

struct SplitSize {
  enum class Kind : std::uint32_t { Ratio, FixedFirst, FixedSecond };
  Kind kind = Kind::Ratio;
  float payload = 0.5f;

  static SplitSize ratio(float r) { return {Kind::Ratio, r}; }
  static SplitSize fixed_first(float v) { return {Kind::FixedFirst, v}; }
  static SplitSize fixed_second(float v) { return {Kind::FixedSecond, v}; }
  float value() const { return payload; }
  bool operator==(const SplitSize&) const = default;
};

struct SizeLimits {
  float min_width = 0, min_height = 0, max_width = kUnbounded, max_height = kUnbounded;

  bool is_valid() const;
  bool operator==(const SizeLimits&) const = default;
};

struct SplitRects {
  Rect first, separator, second;
  float first_length = 0;  // along the axis, after clamping
  float available = 0;     // along the axis, less the separator
};

// Finite corners with min <= max on both axes; empty rectangles pass.
bool valid_rect(const Rect& r);

// None unless rect is valid, separator and margin are finite and >= 0 and
// the size's payload is finite. margin is the least either child keeps.
std::optional<SplitRects> split_rect(const Rect& rect, SplitAxis axis, SplitSize size, float separator, float margin);

// The (minimum, maximum) length of the first child; minimum <= maximum.
// Minimums that do not fit shrink proportionally; maximums count only when
// they agree with the minimums.
std::pair<float, float> split_position_range(float available, SplitAxis axis, const SizeLimits& first,
                                             const SizeLimits& second);

// The size of the same kind that moves the separator of rects by delta.
std::optional<SplitSize> resized_split_size(const SplitRects& rects, SplitSize size, float delta, float margin);

namespace docking {
// Finite corners, width and height > 0 and at most a million: what every
// area, screen and drop-target rectangle of the surface must be.
bool valid_floating_rect(const Rect& r);
}  // namespace docking

}  // namespace vl::ui
