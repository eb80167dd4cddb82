// LZW decoding (most significant bit first, 9- to 12-bit codes, clear code
// 256, end code 257) with or without the early code-width change.
#pragma once

#include <string>

#include "base/bytes.hpp"
#include "decoders/decode_limit.hpp"

namespace vl::murrelet::detail {

struct LzwOutput {
  base::ByteVec data;
  std::string error;  // empty when the data ended with the end code
};

// Decodes at most output_cap(limit) bytes; beyond that the error reads
// "decompression output exceeded limit". Output before an error is kept.
LzwOutput lzw_decode(base::ByteSpan input, bool early_change, DecodeLimit limit);

}  // namespace vl::murrelet::detail
