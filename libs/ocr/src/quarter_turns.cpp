/*
 * Turns pixels and word boxes by the same quarter turns, with counts reduced to 0 to 3 first. The
 * engine turns a page by 4 - turns to stand it upright, then moves the words by turns to undo
 * that.
 */
#include "quarter_turns.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vl::ocr::detail {

std::vector<std::uint8_t> turned_clockwise(base::ByteSpan pixels, std::uint32_t width, std::uint32_t height,
                                           int channels, int turns) {
  turns = ((turns % 4) + 4) % 4;
  const auto step = static_cast<std::size_t>(channels);
  std::vector<std::uint8_t> out(pixels.size());
  const bool odd = (turns % 2) != 0;
  const std::size_t out_width = odd ? height : width;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      std::size_t tx = x, ty = y;
      // In a 3 by 2 picture turned once, pixel (0, 0) goes to (1, 0), the top right of a 2 by 3
      // one.
      if (turns == 1) {
        tx = height - 1 - y;
        ty = x;
      } else if (turns == 2) {
        tx = width - 1 - x;
        ty = height - 1 - y;
      } else if (turns == 3) {
        tx = y;
        ty = width - 1 - x;
      }
      std::memcpy(out.data() + (ty * out_width + tx) * step, pixels.data() + (y * width + x) * step, step);
    }
  }
  return out;
}

void turn_words_clockwise(std::vector<Line>& lines, std::uint32_t width, std::uint32_t height, int turns) {
  turns = ((turns % 4) + 4) % 4;
  for (Line& line : lines) {
    for (Word& word : line) {
      float w = static_cast<float>(width), h = static_cast<float>(height);
      for (int t = 0; t < turns; ++t) {
        // A quarter turn clockwise of a w by h picture: x' = h - y, y' = x.
        word = Word{std::move(word.text), h - word.bottom, word.left, h - word.top,
                    word.right,           word.confidence, word.turn};
        std::swap(w, h);
      }
      word.turn = static_cast<std::uint16_t>((word.turn + 90 * turns) % 360);
    }
  }
}

}  // namespace vl::ocr::detail
