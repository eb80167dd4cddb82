// Rendered pages as picture files. Pure functions of the pixels; may run on
// any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "imaging/image_format.hpp"
#include "imaging/sample_image.hpp"

namespace vl::imaging {

// Pictures larger than this are refused: the writers hold a flattened copy
// (TIFF, JPEG) or compressed parts (PNG) beside the pixels.
inline constexpr std::uint64_t kMaxEncodedPixels = 100'000'000;

// width × height pixels of premultiplied RGBA, rows from the top (what the
// renderer produces), as a file of the format. PNG keeps the alpha channel
// (premultiplication undone, rounding to nearest); JPEG and TIFF flatten the
// picture onto white. TIFF is Deflate-compressed, or CCITT Group 4 when every
// pixel is black or white (then one bit a pixel). jpeg_quality is clamped
// to 1..100 and used by JPEG only. With a resolution in dots per inch, the
// file states it (PNG pHYs, JFIF density, TIFF resolution tags). Fails with
// the encoder's text, when the pixels do not fill the size, or over
// kMaxEncodedPixels.
base::Result<base::ByteVec, std::string> encode_image(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba,
                                                      ImageFormat format, std::uint8_t jpeg_quality,
                                                      std::optional<double> dpi = std::nullopt);

// A JFIF header's pixel density: unit 1 is dots per inch, 2 dots per
// centimetre.
struct JfifDensity {
  std::uint8_t unit = 1;
  std::uint16_t horizontal = 0;
  std::uint16_t vertical = 0;
  bool operator==(const JfifDensity&) const = default;
};

// 8-bit samples (components 1: grey, 3: RGB; rows from the top, no
// padding) as JPEG data; quality is clamped to 1..100. With a density, the
// JFIF header states it; without, it states the encoder's default. Fails
// with the encoder's text, for another component count, or when the
// samples do not fill the size.
base::Result<base::ByteVec, std::string> encode_jpeg(std::uint32_t width, std::uint32_t height, base::ByteSpan samples,
                                                     unsigned components, int quality,
                                                     std::optional<JfifDensity> density = std::nullopt);

}  // namespace vl::imaging
