// Picture files a user places on pages (PNG and JPEG), read into what an
// image XObject holds: a JPEG file kept as it is, to be stored under
// DCTDecode, anything else decoded to 8-bit samples with the opacity as a
// plane of its own.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "imaging/limits.hpp"

namespace vl::imaging {

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // 1 grey, 3 RGB, 4 CMYK (JPEG only).
  std::uint32_t components = 0;
  // data is the JPEG file itself.
  bool jpeg = false;
  // A four-component JPEG stored by Adobe's convention (255 is no ink).
  bool adobe_inverted = false;
  // The JPEG file, or width × height × components samples, rows top down.
  base::ByteVec data;
  // width × height opacity samples; empty when the picture is opaque.
  base::ByteVec alpha;
};

// Fails with a lower-case reason: a format other than PNG or JPEG
// ("not a PNG or JPEG picture"), damaged data (the codec's words), or more
// pixels than limits.max_pixels.
base::Result<Picture, std::string> read_picture(base::ByteSpan bytes, const Limits& limits = {});

}  // namespace vl::imaging
