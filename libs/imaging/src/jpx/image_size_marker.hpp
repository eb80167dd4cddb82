// Reads the image and tile size (SIZ) marker of a JPEG 2000 codestream,
// bare or inside a JP2 file, before OpenJPEG sees the data: OpenJPEG sets
// up every tile and component while reading the header, so their counts
// are checked against the limits first. The palette box of a JP2 file's
// header is read for the same reason.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vl::imaging::detail {

struct ImageSizeMarker {
  std::uint32_t width = 0;   // Xsiz − XOsiz
  std::uint32_t height = 0;  // Ysiz − YOsiz
  std::uint64_t tiles = 0;
  std::uint32_t components = 0;
};

// The contents of the JP2 file's contiguous codestream box, or the data
// itself when it is a bare codestream.
std::optional<base::ByteSpan> codestream_of(base::ByteSpan data);

// Nothing when the marker cannot be found or is inconsistent (OpenJPEG
// then reports the data as it sees it).
std::optional<ImageSizeMarker> read_image_size_marker(base::ByteSpan data);

// The number of columns of a JP2 file's palette box: the components
// OpenJPEG makes of one when it applies the palette; 0 without one.
std::uint32_t jp2_palette_columns(base::ByteSpan data);

}  // namespace vl::imaging::detail
