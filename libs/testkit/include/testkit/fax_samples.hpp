// Bilevel pictures for the tests, and their Group 3 and Group 4 coding by
// libtiff's encoder (used for CCITT fax data and JBIG2 MMR regions alike).
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "imaging/ccitt.hpp"
#include "imaging/sample_image.hpp"

namespace vl::testkit {

// A bitmap of text-like shapes: runs of random lengths, each row mostly the
// row above with its edges moved a little (what two-dimensional coding is
// for), sometimes a fresh row; 1 bits are black.
inline imaging::BilevelImage bilevel_shapes(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  imaging::BilevelImage image;
  image.width = width;
  image.height = height;
  image.rows.assign(image.stride() * height, 0);
  std::uint32_t state = seed * 2654435761u + 1;
  const auto next = [&](std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  std::vector<std::int64_t> edges;
  for (std::uint32_t y = 0; y < height; ++y) {
    if (y == 0 || next(6) == 0) {
      edges.clear();
      // Long runs now and then, past the 2560 of one make-up code.
      for (std::int64_t x = next(40); x < width; x += 1 + (next(9) == 0 ? next(3000) : next(30))) edges.push_back(x);
    } else {
      for (auto& e : edges) e += static_cast<std::int64_t>(next(7)) - 3;
      std::sort(edges.begin(), edges.end());
    }
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
      for (std::int64_t x = std::max<std::int64_t>(edges[i], 0); x < std::min<std::int64_t>(edges[i + 1], width); ++x)
        image.rows[y * image.stride() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return image;
}

// How libtiff writes the strip, and the /DecodeParms that describe it.
// (libtiff does not byte-align Group 4 rows; the code table covers that.)
struct FaxLayout {
  const char* name;
  int compression;
  std::uint32_t group3_options;
  int fax_mode;                 // -1: libtiff's own for the compression
  imaging::CcittParams params;  // columns, rows and black_is_1 are filled in
};

// The strip libtiff writes for `image` (1 bits black), or nothing.
inline std::optional<base::ByteVec> encode_with_libtiff(const imaging::BilevelImage& image, const FaxLayout& layout,
                                                        const std::filesystem::path& path) {
  TIFF* out = TIFFOpen(path.c_str(), "w");
  if (out == nullptr) return std::nullopt;
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, image.height);
  TIFFSetField(out, TIFFTAG_COMPRESSION, layout.compression);
  if (layout.compression == COMPRESSION_CCITTFAX3) TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, layout.group3_options);
  if (layout.fax_mode >= 0) TIFFSetField(out, TIFFTAG_FAXMODE, layout.fax_mode);
  base::ByteVec row(image.stride());
  for (std::uint32_t y = 0; y < image.height; ++y) {
    std::copy_n(image.rows.begin() + y * image.stride(), image.stride(), row.begin());
    if (TIFFWriteScanline(out, row.data(), y, 0) < 0) {
      TIFFClose(out);
      return std::nullopt;
    }
  }
  TIFFClose(out);
  TIFF* in = TIFFOpen(path.c_str(), "r");
  if (in == nullptr) return std::nullopt;
  base::ByteVec strip(TIFFRawStripSize(in, 0));
  const tmsize_t read = TIFFReadRawStrip(in, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  TIFFClose(in);
  if (read < 0) return std::nullopt;
  strip.resize(static_cast<std::size_t>(read));
  return strip;
}

}  // namespace vl::testkit
