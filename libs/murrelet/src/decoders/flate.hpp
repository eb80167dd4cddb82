// Flate (zlib) decoding that keeps what a damaged stream yields.
#pragma once

#include "base/bytes.hpp"
#include "decoders/decode_limit.hpp"

namespace vl::murrelet::detail {

// Decodes zlib data, falling back to raw deflate after the two header bytes
// when zlib produced nothing. Decoder errors are warnings; the output so far
// is kept. Produces at most output_cap(limit) bytes.
base::ByteVec flate_decode(base::ByteSpan input, DecodeLimit limit);

}  // namespace vl::murrelet::detail
