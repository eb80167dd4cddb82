// DCT (baseline and progressive JPEG) decoding of /DCTDecode data through
// libjpeg-turbo, at full resolution or scaled down by 2, 4 or 8 when the
// image will be drawn that much smaller.
//
// Each call has its own decompressor: safe to call from many threads at once.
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

struct DctParams {
  // /ColorTransform of the image's /DecodeParms: 1 when three components
  // are YCbCr (four: YCCK), 0 when they are stored as they are. An Adobe
  // APP14 marker in the data overrides it; absent, the data's own markers
  // decide (JFIF or three components: YCbCr).
  std::optional<int> color_transform{};
  DecodeHint hint{};
};

enum class DctColour {
  Gray,  // one component
  Rgb,   // three components, YCbCr already converted
  Cmyk,  // four components, YCCK already converted
};

struct DctImage {
  SampleImage image;             // the decoded size, which may be reduced
  std::uint32_t full_width = 0;  // the size the data declares
  std::uint32_t full_height = 0;
  std::uint32_t scale_denominator = 1;  // 1, 2, 4 or 8
  DctColour colour = DctColour::Gray;
  // Four components with an Adobe APP14 marker: by Adobe's convention the
  // values are stored inverted (255 is no ink). They are handed over as
  // stored; a PDF writer states the inversion with /Decode [1 0 1 0 1 0 1 0].
  bool adobe_inverted = false;
  std::vector<std::string> warnings;  // corrupt or cut-off data: what
                                      // libjpeg-turbo filled in
};

// Fails when the header cannot be read, the component count is not 1, 3 or
// 4, the output is over the pixel budget, the decoder's working memory
// would exceed limits.max_codec_memory, or a progressive image has more
// than limits.max_jpeg_scans scans.
base::Result<DctImage, ImageError> decode_dct(base::ByteSpan data, const DctParams& params, const Limits& limits = {});

}  // namespace vl::imaging
