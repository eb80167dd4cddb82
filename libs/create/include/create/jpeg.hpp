// Readers of JPEG and JPEG 2000 headers. The files are embedded unchanged
// (DCTDecode, JPXDecode); only the size, colour, resolution, ICC profile and
// Adobe inversion are read, and no image data is decoded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "create/error.hpp"
#include "create/source_image.hpp"

namespace vl::create {

// One piece of an ICC profile carried in APP2 segments.
struct IccChunk {
  std::uint8_t sequence = 0;  // counted from 1
  std::uint8_t count = 0;
  base::ByteVec data;
};

// One JPEG 2000 box: its type and the bytes after its header, up to its end.
struct Jp2Box {
  std::array<std::uint8_t, 4> type{};
  base::ByteSpan content;

  bool is(std::string_view name) const;
};

// Fails with the name for anything but 8-bit baseline, extended or
// progressive frames with 1, 3 or 4 components; the data is the whole file.
base::Result<SourceImage, Error> read_jpeg(std::string_view name, base::ByteSpan bytes);
// A JP2 file or a bare codestream; the data is the whole file.
base::Result<SourceImage, Error> read_jpeg2000(std::string_view name, base::ByteSpan bytes);

// The boxes of the bytes; a truncated last box keeps the bytes that exist,
// and anything after a malformed length is ignored. Views into bytes.
std::vector<Jp2Box> jp2_boxes(base::ByteSpan bytes);
// The profile when the chunks are exactly 1..n of one count n.
std::optional<base::ByteVec> assemble_icc_chunks(std::vector<IccChunk> chunks);
// Grid points per metre as dots per inch; 0 for a zero denominator.
double jp2_resolution(std::uint16_t numerator, std::uint16_t denominator, std::int8_t exponent);

}  // namespace vl::create
