// Turning a page picture, and the words read from it, by quarter turns:
// recognition reads a sideways or upside-down scan turned upright, and its
// words are put back where the scan shows them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/bytes.hpp"
#include "ocr/engine.hpp"

namespace vl::ocr::detail {

// The pixels (channels bytes each, rows of width) turned clockwise by
// turns quarter turns; an odd count swaps width and height.
std::vector<std::uint8_t> turned_clockwise(base::ByteSpan pixels, std::uint32_t width, std::uint32_t height,
                                           int channels, int turns);

// Words read from a width by height picture moved to where they lie once
// that picture is turned clockwise by turns quarter turns, their text
// turned with them.
void turn_words_clockwise(std::vector<Line>& lines, std::uint32_t width, std::uint32_t height, int turns);

}  // namespace vl::ocr::detail
