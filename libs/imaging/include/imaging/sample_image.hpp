// What the decoders hand back: 8-bit samples for continuous-tone images,
// packed bits for bilevel ones, each with the warnings of a decode that
// went on past damage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace vl::imaging {

// The size an image will be drawn at, in device pixels. A decoder that can
// decode at reduced resolution picks the smallest size that still covers
// it; 0 on either axis asks for full resolution.
struct DecodeHint {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Interleaved samples of 8 bits, rows top to bottom with no gap.
struct SampleImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t components = 0;
  base::ByteVec samples;  // width × height × components bytes
};

// One bit a pixel, most significant bit first, each row starting on a byte:
// the bytes a PDF filter delivers for a 1-bit image. Bits past the width in
// a row's last byte are 0.
struct BilevelImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  base::ByteVec rows;  // height × stride() bytes

  std::size_t stride() const { return (static_cast<std::size_t>(width) + 7) / 8; }
};

}  // namespace vl::imaging
