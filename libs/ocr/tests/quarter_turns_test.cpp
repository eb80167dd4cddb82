#include "quarter_turns.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vl::ocr::detail {
namespace {

// A 3 by 2 picture of three-byte pixels, each pixel's bytes its index.
std::vector<std::uint8_t> numbered() {
  std::vector<std::uint8_t> pixels;
  for (std::uint8_t i = 0; i < 6; ++i) pixels.insert(pixels.end(), {i, i, i});
  return pixels;
}

TEST(QuarterTurns, PicturesTurnClockwise) {
  // Rows of the turned picture, a pixel's index each: 0 1 2 / 3 4 5 turned.
  const struct {
    int turns;
    std::vector<std::uint8_t> rows;
  } cases[] = {{0, {0, 1, 2, 3, 4, 5}}, {1, {3, 0, 4, 1, 5, 2}}, {2, {5, 4, 3, 2, 1, 0}}, {3, {2, 5, 1, 4, 0, 3}}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> turned = turned_clockwise(numbered(), 3, 2, 3, c.turns);
    std::vector<std::uint8_t> first_bytes;
    for (std::size_t i = 0; i < turned.size(); i += 3) first_bytes.push_back(turned[i]);
    EXPECT_EQ(first_bytes, c.rows) << c.turns << " turns";
  }
}

// A word read on the upright picture lands, once turned back, on the
// pixels the same turn of the picture puts its letters on.
TEST(QuarterTurns, WordsFollowThePicture) {
  for (int turns = 0; turns < 4; ++turns) {
    // Pixel (1, 0) of the 3 by 2 picture: the box from (1, 0) to (2, 1).
    std::vector<Line> lines = {{Word{"a", 1, 0, 2, 1, 90, 0}}};
    turn_words_clockwise(lines, 3, 2, turns);
    const Word& word = lines[0][0];
    const std::uint32_t width = turns % 2 != 0 ? 2 : 3;
    const std::vector<std::uint8_t> turned = turned_clockwise(numbered(), 3, 2, 3, turns);
    const auto x = static_cast<std::size_t>(word.left);
    const auto y = static_cast<std::size_t>(word.top);
    EXPECT_EQ(word.right - word.left, 1) << turns;
    EXPECT_EQ(word.bottom - word.top, 1) << turns;
    EXPECT_EQ(turned[(y * width + x) * 3], 1) << turns << " turns";
    EXPECT_EQ(word.turn, 90 * turns);
  }
}

}  // namespace
}  // namespace vl::ocr::detail
