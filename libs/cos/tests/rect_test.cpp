/*
 * Checks rectangle containment, overlap, construction from numbers and intersection, mostly at the
 * edges where a comparison could go either way.
 */
#include "cos/rect.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vl::cos {
namespace {

TEST(Rect, ContainsWithinTolerance) {
  const Rect page{0, 0, 100, 100};
  const Rect nearly{-0.005, 0, 100, 100.01};
  EXPECT_TRUE(page.contains(nearly, 0.01));
  EXPECT_FALSE(page.contains(nearly, 0));
  EXPECT_TRUE(page.contains(page, 0));
  EXPECT_TRUE(page.contains(Rect{10, 10, 20, 20}, 0));
  EXPECT_FALSE(page.contains(Rect{10, 10, 120, 20}, 0));
  EXPECT_FALSE((Rect{10, 10, 20, 20}).contains(page, 0));
}

// Both the common width and the common height must exceed the minimum; 8.5 to 10 gives 1.5, which
// passes 1.
TEST(Rect, OverlapsMoreThanTheMinimum) {
  const Rect a{0, 0, 10, 10};
  EXPECT_FALSE(a.overlaps(Rect{10, 0, 20, 10}, 0));  // a shared edge only
  EXPECT_TRUE(a.overlaps(Rect{9, 0, 20, 10}, 0));
  EXPECT_FALSE(a.overlaps(Rect{9, 0, 20, 10}, 1));  // width 1 is not more than 1
  EXPECT_TRUE(a.overlaps(Rect{8.5, 0, 20, 10}, 1));
  EXPECT_FALSE(a.overlaps(Rect{0, 10, 10, 20}, 0));  // vertical edge
  EXPECT_FALSE(a.overlaps(Rect{20, 20, 30, 30}, 0));
  EXPECT_TRUE(a.overlaps(Rect{2, 2, 3, 3}, 0));  // inside
}

TEST(Rect, FromNumbersUsesTheFirstFour) {
  const std::vector<double> numbers{5, 9, 1, 3, 100, 100};
  // The corners come out sorted, (5, 9) and (1, 3) giving 1, 3, 5, 9; the numbers after the fourth
  // are ignored.
  EXPECT_EQ(Rect::from_numbers(numbers), (Rect{1, 3, 5, 9}));
}

TEST(Rect, IntersectIsTheCommonPartOrInverted) {
  const Rect a{0, 0, 612, 792};
  EXPECT_EQ(a.intersect(Rect{-10, -10, 300, 300}), (Rect{0, 0, 300, 300}));
  EXPECT_EQ(a.intersect(Rect{0, 0, 1000, 1000}), a);
  // The larger left edge is 700 and the smaller right edge 612, so callers must test for inversion
  // before using the result.
  EXPECT_EQ(a.intersect(Rect{700, 0, 800, 100}), (Rect{700, 0, 612, 100}));  // disjoint: x0 > x1
}

}  // namespace
}  // namespace vl::cos
