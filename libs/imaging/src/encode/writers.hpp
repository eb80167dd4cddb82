// The three file writers behind encode_image. Each takes pixels already in
// the layout its format stores and never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::imaging::detail {

using Encoded = base::Result<base::ByteVec, std::string>;

// Fails with a text naming both sizes unless rgba holds width × height
// pixels of four bytes.
base::Status<std::string> check_rgba_size(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba);

// 8-bit RGBA, straight alpha; with a resolution, a pHYs chunk.
Encoded write_png(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba,
                  std::optional<double> dpi = std::nullopt);
// 8-bit grey (components 1) or RGB (3); quality 1..100.
Encoded write_jpeg(std::uint32_t width, std::uint32_t height, std::uint32_t components, base::ByteSpan samples,
                   int quality);
// 8-bit RGB, Deflate-compressed with horizontal differencing; one bit a
// pixel in CCITT Group 4 when every pixel is black or white. With a
// resolution, the resolution tags in inches.
Encoded write_tiff(std::uint32_t width, std::uint32_t height, base::ByteSpan rgb, std::optional<double> dpi);

}  // namespace vl::imaging::detail
