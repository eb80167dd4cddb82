// The decoding readers behind visit_images, and what they share. Each hands
// its images to the visitor one at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "create/error.hpp"
#include "create/images.hpp"
#include "create/source_image.hpp"

namespace vl::create::detail {

enum class RasterFormat { Gif, Bmp };

base::Result<SourceImage, Error> read_png(std::string_view name, base::ByteSpan bytes);
base::Status<Error> read_tiff(std::string_view name, base::ByteSpan bytes, const ImageVisitor& visit);
// The first image (a GIF's first frame) as RGBA at 72 DPI.
base::Result<SourceImage, Error> read_raster(std::string_view name, base::ByteSpan bytes, RasterFormat format);
// The BMP decoder: width × height RGBA pixels, rows from the top.
struct Rgba {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  base::ByteVec pixels;
};
base::Result<Rgba, std::string> decode_bmp(base::ByteSpan bytes);
base::Result<Rgba, std::string> decode_gif(base::ByteSpan bytes);

// "image too large" unless width × height is within the pixel budget.
base::Status<Error> check_pixels(std::string_view name, std::uint64_t width, std::uint64_t height);

// The dictionary of an image's 8-bit alpha channel.
cos::Dictionary soft_mask_dict(std::uint32_t width, std::uint32_t height);

}  // namespace vl::create::detail
