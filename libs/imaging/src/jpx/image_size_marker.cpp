/*
 * Finds the JPEG 2000 codestream in the input and works out the image size, component count and
 * tile count from its fixed-offset header fields, without any library call. A walk over
 * length-prefixed boxes serves both the search for the codestream and the nested search for the
 * palette. The results are spans into the caller's bytes or plain numbers, so a returned span is
 * valid only as long as the input.
 */
#include "jpx/image_size_marker.hpp"

#include <cstring>

#include "base/big_endian.hpp"

namespace vl::imaging::detail {

namespace {

// The caller must have checked that eight bytes are present from `at`, because nothing is checked
// here.
std::uint64_t read64(base::ByteSpan data, std::size_t at) {
  return (std::uint64_t{base::load_u32_be(data.data() + at)} << 32) | base::load_u32_be(data.data() + at + 4);
}

// The contents of the first box of that type among the boxes of `data`.
std::optional<base::ByteSpan> box_of(base::ByteSpan data, const char* type) {
  std::size_t at = 0;
  while (at + 8 <= data.size()) {
    std::uint64_t length = base::load_u32_be(data.data() + at);
    std::size_t header = 8;
    if (length == 1) {  // the length follows as 64 bits
      if (at + 16 > data.size()) return std::nullopt;
      length = read64(data, at + 8);
      header = 16;
    } else if (length == 0) {  // the box runs to the end
      length = data.size() - at;
    }
    // A length smaller than its own header or past the end is taken as the rest of the data. This
    // keeps the subspan below in bounds and moves `at` on by at least 8 bytes, so the walk ends. A
    // box of length 20 with an 8-byte header yields 12 bytes of contents.
    if (length < header || length > data.size() - at) length = data.size() - at;
    if (std::memcmp(data.data() + at + 4, type, 4) == 0) return data.subspan(at + header, length - header);
    at += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<base::ByteSpan> codestream_of(base::ByteSpan data) {
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0x4F) return data;
  return box_of(data, "jp2c");
}

std::optional<ImageSizeMarker> read_image_size_marker(base::ByteSpan data) {
  const auto codestream = codestream_of(data);
  // SOC, then SIZ: marker, length, capabilities, then the sizes.
  if (!codestream || codestream->size() < 42) return std::nullopt;
  const base::ByteSpan c = *codestream;
  if (c[0] != 0xFF || c[1] != 0x4F || c[2] != 0xFF || c[3] != 0x51) return std::nullopt;
  const std::uint32_t x1 = base::load_u32_be(c.data() + 8), y1 = base::load_u32_be(c.data() + 12),
                      x0 = base::load_u32_be(c.data() + 16), y0 = base::load_u32_be(c.data() + 20);
  const std::uint32_t tile_width = base::load_u32_be(c.data() + 24), tile_height = base::load_u32_be(c.data() + 28);
  const std::uint32_t tile_x0 = base::load_u32_be(c.data() + 32), tile_y0 = base::load_u32_be(c.data() + 36);
  const std::uint32_t components = (std::uint32_t{c[40]} << 8) | c[41];
  // These comparisons also keep the unsigned subtractions below from wrapping and the divisors
  // from being zero.
  if (x1 <= x0 || y1 <= y0 || tile_width == 0 || tile_height == 0 || tile_x0 > x0 || tile_y0 > y0) return std::nullopt;
  ImageSizeMarker m;
  m.width = x1 - x0;
  m.height = y1 - y0;
  m.components = components;
  // Rounds up, so that a partly covered last tile counts: x1 = 1000, tile_x0 = 0 and tile_width =
  // 256 give 1255 / 256 = 4. The sum is made in 64 bits because it can pass the 32-bit range.
  const std::uint64_t across = (std::uint64_t{x1} - tile_x0 + tile_width - 1) / tile_width;
  const std::uint64_t down = (std::uint64_t{y1} - tile_y0 + tile_height - 1) / tile_height;
  m.tiles = across * down;
  return m;
}

std::uint32_t jp2_palette_columns(base::ByteSpan data) {
  const auto header = box_of(data, "jp2h");
  if (!header) return 0;
  // The entry count (16 bits), then the number of columns.
  const auto palette = box_of(*header, "pclr");
  // The palette box is looked for only inside the header box; one too short to hold the column
  // count is treated as no palette.
  return palette && palette->size() >= 3 ? (*palette)[2] : 0;
}

}  // namespace vl::imaging::detail
