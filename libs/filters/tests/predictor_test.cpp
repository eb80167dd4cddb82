/*
 * Checks predictor::apply on small rows worked out by hand, then on larger data filtered by
 * png_encode. The tables of cases go through run, which compares output, error text and partial
 * output in one step. png_encode takes its predictions from predictor::png_predict, the decoder's
 * own code, so a round trip alone would miss a prediction that is wrong in both directions; the
 * hand-made rows and the direct paeth checks cover that.
 */
#include "predictor.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "test_support.hpp"

namespace vl::filters {
namespace {

using testing::matches;
using testing::Outcome;

// Four integers of one type follow each other here, so a swapped pair compiles without complaint:
// predictor, colors, bits, columns.
DecodeParams params(std::int64_t predictor, std::int64_t colors, std::int64_t bpc, std::int64_t columns) {
  DecodeParams p;
  p.predictor = predictor;
  p.colors = colors;
  p.bits_per_component = bpc;
  p.columns = columns;
  return p;
}

struct Case {
  const char* what;
  DecodeParams params;
  base::ByteVec input;
  Outcome want;
};

template <std::size_t N>
void run(const Case (&cases)[N]) {
  // The filter name goes both into apply and into the expected error, since a corrupt failure
  // carries the name of the filter it is reported for.
  for (const auto& c : cases) {
    EXPECT_TRUE(matches(predictor::apply(c.params, c.input, "FlateDecode"), c.want, "FlateDecode")) << c.what;
  }
}

TEST(Predictor, ParameterChecks) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Where several parameters are invalid, the expected message fixes which check comes first: bits
  // 3 is reported although Colors and Columns are 0 too. With 2^40 columns the row size still fits
  // in 64 bits, so the four input bytes must decode as one short row without a buffer of the
  // declared width: type 1 turns 1, 1, 1 into 1, 2, 3.
  const Case cases[] = {
      {"predictor 1 ignores invalid parameters", params(1, 0, 3, 0), {1, 2, 3}, Outcome::ok(base::ByteVec{1, 2, 3})},
      {"unknown predictor", params(3, 1, 8, 1), {1}, Outcome::corrupt("invalid Predictor 3")},
      {"predictor 16", params(16, 1, 8, 1), {1}, Outcome::corrupt("invalid Predictor 16")},
      {"Colors 0", params(12, 0, 8, 1), {1}, Outcome::corrupt("invalid Colors 0")},
      {"Colors 256", params(2, 256, 8, 1), {1}, Outcome::corrupt("invalid Colors 256")},
      {"BitsPerComponent checked first", params(12, 0, 3, 0), {1}, Outcome::corrupt("invalid BitsPerComponent 3")},
      {"Columns 0", params(10, 1, 8, 0), {1}, Outcome::corrupt("invalid Columns 0")},
      {"negative Columns", params(15, 1, 8, -5), {1}, Outcome::corrupt("invalid Columns -5")},
      {"Columns x Colors x bits overflow",
       params(12, 255, 16, kMax),
       {1},
       Outcome::corrupt("Columns 9223372036854775807 too large")},
      {"huge Columns without overflow costs nothing",
       params(12, 1, 8, std::int64_t{1} << 40),
       {1, 1, 1, 1},
       Outcome::ok(base::ByteVec{1, 2, 3})},
  };
  run(cases);
}

// The type byte of each row picks the filter, whichever Predictor from 10 to 15 is given. In the
// Paeth row the first byte is 5 + 11 = 16; the second has left 16, up 7 and upper-left 11, so the
// estimate is 12 and 11 is nearest; the third has 11, 7, 7 and takes left. The Average case adds
// 100 + 200 before halving to 150, a sum that does not fit in a byte.
TEST(Predictor, Png) {
  // Three 8-bit columns; each row is a type byte and three bytes.
  const Case cases[] = {
      {"all five types",
       params(12, 1, 8, 3),
       {1, 1,  2, 3, /* Sub */
        2, 1,  1, 1, /* Up */
        3, 10, 0, 0, /* Average: 0+2>>1, 11+4>>1, 7+7>>1 */
        4, 5,  0, 0, /* Paeth: picks up, upper-left, left */
        0, 9,  8, 7},
       Outcome::ok(base::ByteVec{1, 3, 6, 2, 4, 7, 11, 7, 7, 16, 11, 11, 9, 8, 7})},
      {"Average sums without overflow",
       params(10, 1, 8, 2),
       {0, 200, 200, 3, 0, 0},
       Outcome::ok(base::ByteVec{200, 200, 100, 150})},
      {"Paeth at the left edge uses 0 for left and upper-left",
       params(15, 1, 8, 2),
       {0, 50, 60, 4, 1, 1},
       Outcome::ok(base::ByteVec{50, 60, 51, 61})},
      {"bytes per pixel 3 (RGB)",
       params(11, 3, 8, 2),
       {1, 10, 20, 30, 1, 2, 3},
       Outcome::ok(base::ByteVec{10, 20, 30, 11, 22, 33})},
      {"16-bit gray has two bytes per pixel",
       params(12, 1, 16, 2),
       {1, 1, 2, 3, 4},
       Outcome::ok(base::ByteVec{1, 2, 4, 6})},
      {"sub-byte pixels count as one byte",
       params(12, 1, 1, 10),
       {1, 0x80, 0x01},
       Outcome::ok(base::ByteVec{0x80, 0x81})},
      {"short last chunk gives a short row",
       params(12, 1, 8, 3),
       {0, 1, 2, 3, 2, 5},
       Outcome::ok(base::ByteVec{1, 2, 3, 6})},
      {"chunk of one byte gives an empty row",
       params(12, 1, 8, 3),
       {0, 1, 2, 3, 2},
       Outcome::ok(base::ByteVec{1, 2, 3})},
      {"type 5 fails and keeps earlier rows",
       params(12, 1, 8, 3),
       {0, 1, 2, 3, 5, 0, 0, 0},
       Outcome::corrupt("invalid PNG filter type 5", base::ByteVec{1, 2, 3})},
      {"type 255 in the first row",
       params(12, 1, 8, 3),
       {255, 1, 2, 3},
       Outcome::corrupt("invalid PNG filter type 255")},
      {"empty input", params(12, 1, 8, 3), {}, Outcome::ok(base::ByteVec{})},
  };
  run(cases);
}

// Each component adds the same component of the pixel to its left, modulo its own width, and each
// row starts again from zero. For 2 bits, 0x55 is 1, 1, 1, 1 and sums to 1, 2, 3, 0, which packs
// to 0x6C. With ten 1-bit columns the last six bits of the second byte are padding: the sums give
// 10 there, the padding stays 111111, hence 0xBF.
TEST(Predictor, Tiff) {
  const Case cases[] = {
      {"8-bit rows start afresh",
       params(2, 1, 8, 4),
       {1, 1, 1, 1, 2, 2, 2, 2},
       Outcome::ok(base::ByteVec{1, 2, 3, 4, 2, 4, 6, 8})},
      {"8-bit RGB adds the same component",
       params(2, 3, 8, 2),
       {10, 20, 30, 1, 2, 3},
       Outcome::ok(base::ByteVec{10, 20, 30, 11, 22, 33})},
      {"8-bit sums wrap", params(2, 1, 8, 2), {200, 100}, Outcome::ok(base::ByteVec{200, 44})},
      {"16-bit big-endian pairs",
       params(2, 1, 16, 2),
       {0x00, 0xFF, 0x00, 0x02},
       Outcome::ok(base::ByteVec{0x00, 0xFF, 0x01, 0x01})},
      {"16-bit sums wrap at 65536",
       params(2, 1, 16, 2),
       {0xFF, 0xFF, 0x00, 0x02},
       Outcome::ok(base::ByteVec{0xFF, 0xFF, 0x00, 0x01})},
      {"1-bit works bit by bit", params(2, 1, 1, 8), {0xA0}, Outcome::ok(base::ByteVec{0xC0})},
      {"1-bit padding bits stay", params(2, 1, 1, 10), {0xFF, 0xFF}, Outcome::ok(base::ByteVec{0xAA, 0xBF})},
      {"2-bit", params(2, 1, 2, 4), {0x55}, Outcome::ok(base::ByteVec{0x6C})},
      {"4-bit", params(2, 1, 4, 2), {0xF2}, Outcome::ok(base::ByteVec{0xF1})},
      {"4-bit two colors", params(2, 2, 4, 2), {0x12, 0x34}, Outcome::ok(base::ByteVec{0x12, 0x46})},
      {"short last row", params(2, 1, 8, 2), {1, 1, 1, 1, 5}, Outcome::ok(base::ByteVec{1, 2, 1, 2, 5})},
  };
  run(cases);
}

// Filters rows with a PNG type, as an encoder would, for round trips.
base::ByteVec png_encode(const base::ByteVec& data, std::size_t row_bytes, std::size_t bpp) {
  base::ByteVec out;
  // The row above the first one counts as zeros.
  base::ByteVec prior(row_bytes, 0);
  // The data must be a whole number of rows, because the inner loop reads row_bytes bytes from
  // each start.
  for (std::size_t start = 0, row = 0; start < data.size(); start += row_bytes, ++row) {
    const auto type = static_cast<std::uint8_t>(row % 5);
    out.push_back(type);
    for (std::size_t i = 0; i < row_bytes; ++i) {
      // Neighbours come from the unfiltered data, which is what a decoder has rebuilt by the time
      // it reaches this byte. The first bpp bytes of a row have no left neighbour and use 0.
      const std::uint8_t left = i < bpp ? 0 : data[start + i - bpp];
      const std::uint8_t upper_left = i < bpp ? 0 : prior[i - bpp];
      out.push_back(
          static_cast<std::uint8_t>(data[start + i] - predictor::png_predict(type, left, prior[i], upper_left)));
    }
    // Must follow the inner loop, which still needs the previous row for up and upper-left.
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(start),
              data.begin() + static_cast<std::ptrdiff_t>(start + row_bytes), prior.begin());
  }
  return out;
}

TEST(Predictor, PngRoundTripsEveryType) {
  struct Shape {
    std::int64_t colors, bpc, columns;
    std::size_t row_bytes, bpp;
  };
  // row_bytes is colors x bits x columns rounded up to whole bytes, and bpp is at least 1: 20
  // one-bit columns take 3 bytes, and 4 colors of 16 bits give 8 bytes per pixel.
  const Shape shapes[] = {{1, 8, 7, 7, 1}, {3, 8, 5, 15, 3}, {4, 16, 3, 24, 8}, {1, 1, 20, 3, 1}, {2, 4, 5, 5, 1}};
  for (const auto& s : shapes) {
    // 23 rows use each of the five types at least four times, so types also follow one another
    // across the wrap from 4 to 0.
    base::ByteVec data(s.row_bytes * 23);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i * 7919) ^ (i >> 3) * 31);
    const auto encoded = png_encode(data, s.row_bytes, s.bpp);
    const auto decoded = predictor::apply(params(14, s.colors, s.bpc, s.columns), encoded, "LZWDecode");
    ASSERT_TRUE(decoded.ok()) << testing::describe(decoded);
    EXPECT_TRUE(decoded.value() == data) << "colors " << s.colors << " bpc " << s.bpc;
  }
}

TEST(Predictor, PaethChoosesNearest) {
  EXPECT_EQ(predictor::paeth(10, 20, 10), 20);  // estimate 20: up
  EXPECT_EQ(predictor::paeth(20, 10, 10), 20);  // estimate 20: left
  // The arguments are left, up and upper-left. 16 + 7 - 11 = 12 lies 4 from left, 5 from up and 1
  // from upper-left.
  EXPECT_EQ(predictor::paeth(16, 7, 11), 11);   // estimate 12: upper-left nearest
  EXPECT_EQ(predictor::paeth(5, 5, 5), 5);      // ties go to left
  EXPECT_EQ(predictor::paeth(0, 255, 255), 0);  // estimate 0
}

}  // namespace
}  // namespace vl::filters
