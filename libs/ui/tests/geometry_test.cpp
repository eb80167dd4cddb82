/*
 * Checks the split arithmetic and the rectangle and limit checks with hand-computed numbers. The
 * tables run one function over many named rows, and the resize test feeds the result of split_rect
 * into resized_split_size, as the two are meant to be chained. Unusable input is expected to give
 * an empty result rather than a clamped one.
 */
#include "ui/layout/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl::ui {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SplitRect, DividesAlongTheAxis) {
  struct Case {
    const char* what;
    Rect rect;
    SplitAxis axis;
    SplitSize size;
    float separator, margin;
    Rect first, separator_rect, second;
    float first_length, available;
  };
  // In the first row the separator leaves 996, and a quarter of that is 249. In the second, 996 -
  // 1200 is negative and is clamped to 0. In the third, the separator is cut to the 3 points there
  // are, so both children are empty. The vertical row starts at y 20, so 50 points end at 70. In
  // the last, ratio 0 asks for nothing and the margin lifts it to 20.
  const Case cases[] = {
      {"quarter of 1000 with a 4-point separator",
       {0, 0, 1000, 500},
       SplitAxis::Horizontal,
       SplitSize::ratio(0.25f),
       4,
       0,
       {0, 0, 249, 500},
       {249, 0, 253, 500},
       {253, 0, 1000, 500},
       249,
       996},
      {"fixed second larger than the length collapses the first",
       {0, 0, 1000, 500},
       SplitAxis::Horizontal,
       SplitSize::fixed_second(1200),
       4,
       0,
       {0, 0, 0, 500},
       {0, 0, 4, 500},
       {4, 0, 1000, 500},
       0,
       996},
      {"separator thicker than the rectangle",
       {0, 0, 3, 10},
       SplitAxis::Horizontal,
       SplitSize::ratio(0.5f),
       8,
       0,
       {0, 0, 0, 10},
       {0, 0, 3, 10},
       {3, 0, 3, 10},
       0,
       0},
      {"vertical fixed first, offset rectangle",
       {10, 20, 110, 220},
       SplitAxis::Vertical,
       SplitSize::fixed_first(50),
       4,
       0,
       {10, 20, 110, 70},
       {10, 70, 110, 74},
       {10, 74, 110, 220},
       50,
       196},
      {"margin keeps the first child",
       {0, 0, 100, 10},
       SplitAxis::Horizontal,
       SplitSize::ratio(0),
       0,
       20,
       {0, 0, 20, 10},
       {20, 0, 20, 10},
       {20, 0, 100, 10},
       20,
       100},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the rows share the same expectations.
    SCOPED_TRACE(c.what);
    auto r = split_rect(c.rect, c.axis, c.size, c.separator, c.margin);
    ASSERT_TRUE(r);
    // Rectangles are compared exactly, which works because the rows use numbers that float holds
    // without rounding.
    EXPECT_EQ(r->first, c.first);
    EXPECT_EQ(r->separator, c.separator_rect);
    EXPECT_EQ(r->second, c.second);
    EXPECT_FLOAT_EQ(r->first_length, c.first_length);
    EXPECT_FLOAT_EQ(r->available, c.available);
  }
}

// Each call has one bad argument. An infinite fixed size is refused rather than clamped to the
// whole length, and so is a rectangle whose edges are reversed.
TEST(SplitRect, RefusesWhatCannotBeMeasured) {
  const Rect good{0, 0, 100, 100};
  EXPECT_FALSE(split_rect(good, SplitAxis::Horizontal, SplitSize::ratio(kNaN), 4, 0));
  EXPECT_FALSE(split_rect(good, SplitAxis::Horizontal, SplitSize::fixed_first(kInf), 4, 0));
  EXPECT_FALSE(split_rect(good, SplitAxis::Horizontal, SplitSize::ratio(0.5f), -1, 0));
  EXPECT_FALSE(split_rect(good, SplitAxis::Horizontal, SplitSize::ratio(0.5f), 4, -1));
  EXPECT_FALSE(split_rect({10, 0, 0, 10}, SplitAxis::Horizontal, SplitSize::ratio(0.5f), 4, 0));
  EXPECT_FALSE(split_rect({0, 0, kInf, 10}, SplitAxis::Horizontal, SplitSize::ratio(0.5f), 4, 0));
}

TEST(SplitPositionRange, HonoursLimits) {
  struct Case {
    const char* what;
    float available;
    SizeLimits first, second;
    float low, high;
  };
  // The second row scales both minimums by 400 / 800, so the low end is 150 and the high end 400 -
  // 250, also 150. With minimums that fit, the high end is 1000 - 200. A second child of at most
  // 300 forces the first to at least 700. In the last row that 700 lies above the first child's
  // maximum of 200, so both maximums are ignored and only the minimum of 100 remains.
  const Case cases[] = {
      {"no limits", 400, {}, {}, 0, 400},
      {"minimums 300 + 500 in 400 shrink to 150",
       400,
       {300, 0, kUnbounded, kUnbounded},
       {500, 0, kUnbounded, kUnbounded},
       150,
       150},
      {"minimums that fit", 1000, {100, 0, kUnbounded, kUnbounded}, {200, 0, kUnbounded, kUnbounded}, 100, 800},
      {"maximum of the first", 1000, {100, 0, 300, kUnbounded}, {}, 100, 300},
      {"maximum of the second raises the low end", 1000, {}, {0, 0, 300, kUnbounded}, 700, 1000},
      {"maximums that conflict with minimums are dropped",
       1000,
       {100, 0, 200, kUnbounded},
       {0, 0, 300, kUnbounded},
       100,
       1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [low, high] = split_position_range(c.available, SplitAxis::Horizontal, c.first, c.second);
    EXPECT_FLOAT_EQ(low, c.low);
    EXPECT_FLOAT_EQ(high, c.high);
  }
  // Vertical splits measure heights.
  auto [low, high] = split_position_range(400, SplitAxis::Vertical, {300, 50, kUnbounded, kUnbounded}, {});
  // The minimum height of 50 counts here; the minimum width of 300 must not.
  EXPECT_FLOAT_EQ(low, 50);
  EXPECT_FLOAT_EQ(high, 400);
}

TEST(ResizedSplitSize, KeepsTheKind) {
  auto rects = split_rect({0, 0, 1000, 100}, SplitAxis::Horizontal, SplitSize::ratio(0.25f), 4, 0);
  ASSERT_TRUE(rects);
  // The first child is 249 of 996 long, and a drag of 249 doubles it.
  EXPECT_EQ(resized_split_size(*rects, SplitSize::ratio(0.25f), 249, 0), SplitSize::ratio(498.0f / 996.0f));
  auto fixed = split_rect({0, 0, 1000, 100}, SplitAxis::Horizontal, SplitSize::fixed_second(300), 4, 0);
  ASSERT_TRUE(fixed);
  // The first child grows from 696 to 706, so the second gives up 10.
  EXPECT_EQ(resized_split_size(*fixed, SplitSize::fixed_second(300), 10, 0), SplitSize::fixed_second(290));
  // The same rectangles with another kind: the size passed in chooses the form of the answer, and
  // its old number is not used.
  EXPECT_EQ(resized_split_size(*fixed, SplitSize::fixed_first(696), 10, 0), SplitSize::fixed_first(706));
  // Clamped to the available length.
  EXPECT_EQ(resized_split_size(*fixed, SplitSize::fixed_first(696), 5000, 0), SplitSize::fixed_first(996));
  EXPECT_FALSE(resized_split_size(*fixed, SplitSize::ratio(0.5f), kNaN, 0));
  SplitRects empty{};
  // With no available length a ratio can't be formed, so the result is empty.
  EXPECT_FALSE(resized_split_size(empty, SplitSize::ratio(0.5f), 1, 0));
}

TEST(SizeLimits, Validity) {
  EXPECT_TRUE(SizeLimits{}.is_valid());
  // Pins the defaults: no minimum, and maximums equal to the largest value that is_valid accepts.
  EXPECT_EQ(SizeLimits{}, (SizeLimits{0, 0, 1000000, 1000000}));
  EXPECT_FALSE((SizeLimits{-1, 0, 10, 10}.is_valid()));
  EXPECT_FALSE((SizeLimits{20, 0, 10, 10}.is_valid()));
  EXPECT_FALSE((SizeLimits{0, 0, 1000001, 10}.is_valid()));
  EXPECT_FALSE((SizeLimits{0, kNaN, 10, 10}.is_valid()));
}

TEST(Rects, ValidAndFloatingRects) {
  // A rectangle of zero size is valid for layout, but the floating check below refuses zero width.
  EXPECT_TRUE(valid_rect({0, 0, 0, 0}));
  EXPECT_FALSE(valid_rect({1, 0, 0, 0}));
  EXPECT_FALSE(valid_rect({0, kNaN, 1, 1}));
  EXPECT_FALSE(valid_rect({-3e38f, 0, 3e38f, 1}));  // width overflows
  // Exactly a million is the largest width allowed; one more fails.
  EXPECT_TRUE(docking::valid_floating_rect({0, 0, 1000000, 1}));
  EXPECT_FALSE(docking::valid_floating_rect({0, 0, 1000001, 1}));
  EXPECT_FALSE(docking::valid_floating_rect({0, 0, 0, 10}));
  EXPECT_FALSE(docking::valid_floating_rect({0, 0, kInf, 10}));
}

}  // namespace
}  // namespace vl::ui
