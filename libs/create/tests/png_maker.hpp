// PNG files of any size and colour type for the tests, written with zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::create::test {

inline void put_u32(base::ByteVec& out, std::uint32_t v) {
  out.insert(out.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

inline void put_chunk(base::ByteVec& out, std::string_view type, const base::ByteVec& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  base::ByteVec body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_u32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// colour: 0 gray, 2 RGB, 6 RGBA; rows (with their filter bytes) are made
// of the one pixel repeated. With no pixel the image data is a few zero
// bytes, far fewer than the header's size asks for.
inline base::ByteVec make_png(std::uint32_t width, std::uint32_t height, std::uint8_t colour,
                              const base::ByteVec& pixel, const base::ByteVec& extra_chunks = {}) {
  base::ByteVec out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  base::ByteVec header;
  put_u32(header, width);
  put_u32(header, height);
  header.insert(header.end(), {8, colour, 0, 0, 0});
  put_chunk(out, "IHDR", header);
  out.insert(out.end(), extra_chunks.begin(), extra_chunks.end());
  {
    base::ByteVec raw(pixel.empty() ? 16 : 0);
    for (std::uint32_t y = 0; !pixel.empty() && y < height; ++y) {
      raw.push_back(0);
      for (std::uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), pixel.begin(), pixel.end());
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    base::ByteVec packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    put_chunk(out, "IDAT", packed);
  }
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace vl::create::test
