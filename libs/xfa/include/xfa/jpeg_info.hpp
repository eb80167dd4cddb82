// The frame header of JPEG data, found by scanning its markers: JPEG
// pictures are passed through undecoded, so this is all that is read.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vl::xfa::pdf {

struct JpegInfo {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t components = 0;
  bool adobe = false;  // an Adobe APP14 segment came before the frame
  bool operator==(const JpegInfo&) const = default;
};

// Markers scanned before giving up.
inline constexpr int kMaxJpegSteps = 10000;

std::optional<JpegInfo> jpeg_info(base::ByteSpan bytes);

}  // namespace vl::xfa::pdf
