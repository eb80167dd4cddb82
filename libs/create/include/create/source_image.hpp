// The records every image reader produces and the image XObject writer
// consumes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"

namespace vl::create {

// One input file: the name shown to the user and the whole file, which the
// caller keeps alive for the call.
struct InputFile {
  std::string name;
  base::ByteSpan bytes;
};

// The alpha channel of an image: one byte per pixel, 0 transparent.
struct SoftMask {
  cos::Dictionary dict;  // Type, Subtype, Width, Height, ColorSpace, BitsPerComponent
  base::ByteVec data;
};

struct SourceImage {
  // ColorSpace and BitsPerComponent (all but JPEG 2000), Filter for embedded
  // data, Decode for inverted samples. Type, Subtype, Width and Height are
  // added when the image is written.
  cos::Dictionary dict;
  // Embedded JPEG and JPEG 2000: the whole file. Otherwise the samples,
  // components adjacent, rows unpadded, except 1-bit gray rows, packed most
  // significant bit first and each starting on a byte.
  base::ByteVec data;
  std::optional<SoftMask> soft_mask;
  std::optional<base::ByteVec> icc_profile;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double dpi_x = 72;
  double dpi_y = 72;
  bool passthrough = false;  // data is already encoded as Filter says
};

// Profiles already written into one new document, so byte-equal ones are
// written once.
using IccCache = std::vector<std::pair<base::ByteVec, cos::ObjectId>>;

}  // namespace vl::create
