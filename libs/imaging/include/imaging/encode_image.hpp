// Rendered pages as picture files. Pure functions of the pixels; may run on
// any thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "imaging/image_format.hpp"

namespace vl::imaging {

// width × height pixels of premultiplied RGBA, rows from the top (what the
// renderer produces), as a file of the format. PNG keeps the alpha channel
// (premultiplication undone, rounding to nearest); JPEG and TIFF flatten the
// picture onto white. jpeg_quality is clamped to 1..100 and used by JPEG
// only. Fails with the encoder's text, or when the pixels do not fill the
// size.
base::Result<base::ByteVec, std::string> encode_image(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba,
                                                      ImageFormat format, std::uint8_t jpeg_quality);

// 8-bit samples (1: grey, 3: RGB; rows from the top, no padding) as JPEG
// data, for image streams. quality is clamped to 1..100. Fails with the
// encoder's text, for another component count, or when the samples do not
// fill the size.
base::Result<base::ByteVec, std::string> encode_jpeg_samples(std::uint32_t width, std::uint32_t height,
                                                             base::ByteSpan samples, unsigned components, int quality);

}  // namespace vl::imaging
