/*
 * Runs raster_diff on images that start all white, with single channel bytes altered, and compares
 * the returned areas in pixels of the first image. A table covers thresholds, grouping and
 * clipping; the other tests cover zero sizes, a short buffer, a smaller second image and a very
 * wide one. As every byte starts at 255, a value written as 255 - n makes a difference of n.
 */
#include "compare/raster.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vl::compare {
namespace {

// Pixels lie row by row, four bytes each, so at(x, y)[c] is channel c of one pixel.
struct Image {
  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint8_t> pixels;

  Image(std::uint32_t w, std::uint32_t h) : width(w), height(h), pixels(std::size_t{w} * h * 4, 255) {}
  std::uint8_t* at(std::uint32_t x, std::uint32_t y) { return &pixels[(std::size_t{y} * width + x) * 4]; }
  RgbaImage view() const { return {pixels, width, height}; }
};

// One byte to overwrite; channel runs from 0 to 3, and 3 is alpha.
struct Pixel {
  std::uint32_t x, y;
  int channel;
  std::uint8_t value;
};

TEST(RasterDiff, FindsChangedCellsAndGroupsNeighbours) {
  // Cells are 8 pixels wide, so x = 1, 17 and 25 fall in columns 0, 2 and 3. Columns 0 and 2 join,
  // and their area also covers the unchanged column between them; columns 0 and 3 stay apart.
  // Pixel 99 is in column 12, which starts at 96 and is cut at 100.
  struct Case {
    const char* what;
    std::vector<Pixel> changes;  // made in the second image
    std::vector<PixelRect> areas;
  } const cases[] = {
      {"identical", {}, {}},
      {"one pixel", {{10, 3, 0, 0}}, {{8, 0, 16, 8}}},
      {"last cell clipped to the image", {{99, 99, 1, 0}}, {{96, 96, 100, 100}}},
      {"cells three columns apart", {{1, 1, 0, 0}, {25, 1, 0, 0}}, {{0, 0, 8, 8}, {24, 0, 32, 8}}},
      {"one unchanged cell between", {{1, 1, 0, 0}, {17, 1, 0, 0}}, {{0, 0, 24, 8}}},
      {"diagonal neighbours", {{1, 1, 0, 0}, {17, 17, 0, 0}}, {{0, 0, 24, 24}}},
      {"difference equal to the threshold", {{5, 5, 2, 255 - 24}}, {}},
      {"one more than the threshold", {{5, 5, 2, 255 - 25}}, {{0, 0, 8, 8}}},
      {"alpha alone", {{50, 60, 3, 0}}, {{48, 56, 56, 64}}},
      // Areas come in the row order of their first cells.
      {"order of first cells", {{90, 2, 0, 0}, {2, 40, 0, 0}}, {{88, 0, 96, 8}, {0, 40, 8, 48}}},
  };
  for (const Case& c : cases) {
    const Image first(100, 100);
    Image second(100, 100);
    for (const Pixel& p : c.changes) second.at(p.x, p.y)[p.channel] = p.value;
    EXPECT_EQ(raster_diff(first.view(), second.view(), 24), c.areas) << c.what;
  }
}

TEST(RasterDiff, EmptyAndShortImagesFindNothingTheyCannotSee) {
  const Image image(100, 100);
  Image changed(100, 100);
  changed.at(0, 0)[0] = 0;
  // The buffers are full and one pixel differs, so the empty result has to come from the zero
  // size.
  EXPECT_TRUE(raster_diff({image.pixels, 0, 100}, changed.view(), 24).empty());
  EXPECT_TRUE(raster_diff(image.view(), {changed.pixels, 100, 0}, 24).empty());
  // A buffer of one row: the rest counts as unchanged, the first row is read.
  changed.at(50, 50)[0] = 0;
  // Holds 400 bytes, which is row 0 only. The change at (50, 50) starts at byte 20,200 and is not
  // seen, while the one at (0, 0) is.
  const std::span<const std::uint8_t> one_row(changed.pixels.data(), 100 * 4);
  EXPECT_EQ(raster_diff(image.view(), {one_row, 100, 100}, 24), (std::vector<PixelRect>{{0, 0, 8, 8}}));
}

TEST(RasterDiff, SamplesASmallerSecondImage) {
  const Image first(100, 100);
  Image half(50, 50);
  half.at(20, 10)[1] = 0;  // covers first-image pixels 40-41, 20-21
  // Columns 40-41 lie in cell column 5 and rows 20-21 in cell row 2, hence 40 to 48 and 16 to 24.
  EXPECT_EQ(raster_diff(first.view(), half.view(), 24), (std::vector<PixelRect>{{40, 16, 48, 24}}));
}

// The sampled column of a second image as wide as 70,000 pixels passes 32
// bits (70,000 * 69,999); equal images must still compare equal.
TEST(RasterDiff, WideImagesSampleWithoutOverflow) {
  Image first(70000, 1);
  // Neighbouring pixels get different bytes, so at threshold 0 reading a wrong neighbouring column
  // would show.
  for (std::uint32_t x = 0; x < first.width; ++x) first.at(x, 0)[0] = static_cast<std::uint8_t>(x * 37);
  const Image second = first;
  EXPECT_TRUE(raster_diff(first.view(), second.view(), 0).empty());
  Image changed = first;
  // Flipping the top bit changes the byte by 128 whatever it was. Pixel 69,990 is in cell 8,748,
  // which starts at 69,984; the height of 1 cuts the area's bottom edge.
  changed.at(69990, 0)[0] ^= 0x80;
  EXPECT_EQ(raster_diff(first.view(), changed.view(), 0), (std::vector<PixelRect>{{69984, 0, 69992, 1}}));
}

}  // namespace
}  // namespace vl::compare
