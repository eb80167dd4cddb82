// JPEG 2000 decoding of /JPXDecode data (JP2 files and bare codestreams)
// through OpenJPEG, at full resolution or at a reduced resolution level
// when the image will be drawn smaller.
//
// Each call has its own decoder: safe to call from many threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "imaging/image_error.hpp"
#include "imaging/limits.hpp"
#include "imaging/sample_image.hpp"

namespace vl::imaging {

struct JpxParams {
  DecodeHint hint{};
  // The image is drawn through an /Indexed colour space: components of
  // fewer than 8 bits are palette indices and keep their values instead of
  // being stretched to 0..255, and the hint is ignored (indices cannot be
  // averaged into a lower resolution).
  bool indexed = false;
};

// The colour space the data declares.
enum class JpxColour {
  Unspecified,  // none declared (a bare codestream), or one not listed here
  Gray,
  Srgb,  // also sYCC data, converted to RGB here
  Cmyk,
  Icc,  // see icc_profile
};

struct JpxImage {
  // The colour components, each scaled to 8 bits (sub-sampled components
  // widened to the full grid), without the alpha channel.
  SampleImage image;
  std::uint32_t full_width = 0;  // the size at full resolution
  std::uint32_t full_height = 0;
  std::uint32_t reduction = 0;  // resolution levels dropped: the size is
                                // divided by 2^reduction, rounded up
  std::uint32_t bits = 8;       // the first component's precision in the data
  JpxColour colour = JpxColour::Unspecified;
  base::ByteVec icc_profile;  // when colour is Icc
  // The opacity channel, one byte a pixel, when the data has one (used for
  // /SMaskInData); premultiplied when the data says the colour components
  // are premultiplied by it.
  std::optional<base::ByteVec> alpha;
  bool alpha_premultiplied = false;
  std::vector<std::string> warnings;  // a cut-off codestream decodes partially
};

// Fails when the data is neither a JP2 file nor a codestream, the header or
// every tile is unreadable, there are more than limits.max_components
// components, or the samples would exceed the pixel budget or the codec
// memory limit.
base::Result<JpxImage, ImageError> decode_jpx(base::ByteSpan data, const JpxParams& params, const Limits& limits = {});

}  // namespace vl::imaging
