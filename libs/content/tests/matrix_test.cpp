/*
 * Checks Matrix against values worked out by hand: building, composing, inverting, bounding a
 * rectangle and reading six operands. With coefficients listed as a, b, c, d, e, f, a point (x, y)
 * goes to (ax + cy + e, bx + dy + f). Results are compared exactly, so the expected matrices use
 * numbers that doubles hold without rounding. Inverting and reading operands can fail, and then
 * give nullopt.
 */
#include "content/matrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vl::content {
namespace {

TEST(Matrix, IdentityAndTranslate) {
  EXPECT_EQ(Matrix::identity(), (Matrix{1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Matrix::translate(3, -4), (Matrix{1, 0, 0, 1, 3, -4}));
  EXPECT_EQ(Matrix::translate(3, -4).apply(1, 1), std::make_pair(4.0, -3.0));
}

TEST(Matrix, MultiplyAppliesSelfThenOther) {
  const Matrix scale{2, 0, 0, 2, 0, 0};
  const Matrix product = scale.multiply(Matrix::translate(10, 0));
  EXPECT_EQ(product, (Matrix{2, 0, 0, 2, 10, 0}));
  EXPECT_EQ(product.apply(1, 1), std::make_pair(12.0, 2.0));
  // Not commutative: translating first scales the offset too.
  EXPECT_EQ(Matrix::translate(10, 0).multiply(scale), (Matrix{2, 0, 0, 2, 20, 0}));
  // Full product with every coefficient in play.
  const Matrix m{1, 2, 3, 4, 5, 6};
  const Matrix n{7, 8, 9, 10, 11, 12};
  // The first coefficient is 1*7 + 2*9 = 25, and the x offset is 5*7 + 6*9 + 11 = 100.
  EXPECT_EQ(m.multiply(n), (Matrix{25, 28, 57, 64, 100, 112}));
  const auto [x, y] = m.multiply(n).apply(-1, 2);
  const auto [mx, my] = m.apply(-1, 2);
  // m takes (-1, 2) to (10, 12) and n takes that to (189, 212); the product must get there in one
  // step.
  EXPECT_EQ(std::make_pair(x, y), n.apply(mx, my));
}

TEST(Matrix, Invert) {
  EXPECT_EQ((Matrix{2, 0, 0, 2, 10, 20}).invert(), (Matrix{0.5, 0, 0, 0.5, -5, -10}));
  EXPECT_EQ((Matrix{1, 2, 2, 4, 0, 0}).invert(), std::nullopt);          // det 0
  EXPECT_EQ((Matrix{1e-13, 0, 0, 1, 0, 0}).invert(), std::nullopt);      // det 1e-13
  EXPECT_EQ((Matrix{1e200, 0, 0, 1e200, 0, 0}).invert(), std::nullopt);  // det overflows
  EXPECT_EQ((Matrix{std::nan(""), 0, 0, 1, 0, 0}).invert(), std::nullopt);
  // A quarter turn with an offset has determinant 1, so the round trip is exact and can be
  // compared with ==.
  const Matrix r{0, 1, -1, 0, 3, 7};
  const auto inv = r.invert();
  ASSERT_TRUE(inv);
  EXPECT_EQ(r.multiply(*inv), Matrix::identity());
}

TEST(Matrix, TransformRectBoundsTheCorners) {
  EXPECT_EQ((Matrix{0, 1, -1, 0, 0, 0}).transform_rect(cos::Rect{0, 0, 10, 20}), (cos::Rect{-20, 0, 0, 10}));
  EXPECT_EQ(Matrix::translate(5, 5).transform_rect(cos::Rect{0, 0, 1, 1}), (cos::Rect{5, 5, 6, 6}));
  // A coordinate that is not a number never enters the result.
  const double nan = std::nan("");
  // All four corners get a NaN y, so the y bounds stay at max and -max, an inverted range, while x
  // still spans 0 to 2.
  EXPECT_EQ((Matrix{1, 0, 0, 1, 0, nan}).transform_rect(cos::Rect{0, 0, 2, 3}),
            (cos::Rect{0, std::numeric_limits<double>::max(), 2, -std::numeric_limits<double>::max()}));
}

TEST(Matrix, FromOperandsNeedsExactlySixNumbers) {
  const std::vector<cos::Object> six = {cos::Object(1), cos::Object(0.5), cos::Object(0),
                                        cos::Object(1), cos::Object(72),  cos::Object(-3)};
  EXPECT_EQ(Matrix::from_operands(six), (Matrix{1, 0.5, 0, 1, 72, -3}));
  std::vector<cos::Object> seven = six;
  seven.emplace_back(1);
  EXPECT_EQ(Matrix::from_operands(seven), std::nullopt);
  EXPECT_EQ(Matrix::from_operands(std::span(six).first(5)), std::nullopt);
  std::vector<cos::Object> with_name = six;
  with_name[3] = cos::Object::name("A");
  EXPECT_EQ(Matrix::from_operands(with_name), std::nullopt);
  std::vector<cos::Object> with_reference = six;
  // A reference is refused even in a list of the right length, since nothing here could look it
  // up.
  with_reference[0] = cos::Object(cos::ObjectId{1, 0});
  EXPECT_EQ(Matrix::from_operands(with_reference), std::nullopt);
}

}  // namespace
}  // namespace vl::content
