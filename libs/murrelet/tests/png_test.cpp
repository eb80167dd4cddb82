#include "decoders/png.hpp"

#include <gtest/gtest.h>

namespace vl::murrelet::png {
namespace {

using base::ByteVec;

TEST(PngPredictor, DecodesRowsOfEachFilterType) {
  struct Case {
    const char* label;
    ByteVec data;
    std::size_t bpp;
    std::size_t row;
    ByteVec expected;
  };
  const Case cases[] = {
      // Two rows of None.
      {"none", {0, 1, 2, 0, 3, 4}, 1, 2, {1, 2, 3, 4}},
      // Sub adds the byte bpp to the left.
      {"sub", {1, 1, 1, 1}, 1, 3, {1, 2, 3}},
      // Up on the first row sees zeros; second row adds the first.
      {"up", {2, 5, 6, 2, 1, 1}, 1, 2, {5, 6, 6, 7}},
      // Average on the first row adds half the left neighbour only.
      {"average first row", {3, 10, 10}, 1, 2, {10, 15}},
      // Average with both neighbours: (left + above) / 2 without overflow.
      {"average wide sum", {0, 200, 200, 3, 0, 0}, 1, 2, {200, 200, 100, 150}},
      // Paeth on the first row with a = b = c = 0 picks a (the left byte).
      {"paeth first row", {4, 7, 1}, 1, 2, {7, 8}},
      // Bytes per pixel above the row length acts as the row length.
      {"bpp clamp", {1, 4, 4}, 8, 2, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = decode_frame(c.data, c.bpp, c.row);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), c.expected);
  }
}

TEST(PngPredictor, RejectsMalformedData) {
  struct Case {
    ByteVec data;
    std::size_t row;
    std::string error;
  };
  const Case cases[] = {
      {{0, 1, 2}, 3, "PNG predictor row is longer than the data"},
      {{0, 1}, 2, "PNG predictor row is longer than the data"},
      {{0, 1, 2, 0}, 2, "failed to fill whole buffer"},
      {{5, 1, 2}, 2, "invalid PNG filter type (5)"},
  };
  for (const Case& c : cases) {
    auto r = decode_frame(c.data, 1, c.row);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
  EXPECT_TRUE(decode_frame({}, 1, 4).value().empty());
}

TEST(PngPredictor, PaethPrefersLeftThenAbove) {
  EXPECT_EQ(paeth(9, 9, 9), 9);
  EXPECT_EQ(paeth(10, 20, 10), 20);  // e = 20: above is exact
  EXPECT_EQ(paeth(20, 10, 10), 20);  // e = 20: left is exact
  EXPECT_EQ(paeth(10, 10, 0), 10);   // e = 20: a and b tie, a wins
  EXPECT_EQ(paeth(20, 10, 30), 10);  // e = 0: b and c tie, b wins
  EXPECT_EQ(paeth(10, 20, 15), 15);  // e = 15: upper left is exact
  EXPECT_EQ(paeth(100, 0, 101), 0);  // e = -1: above is nearest
}

}  // namespace
}  // namespace vl::murrelet::png
