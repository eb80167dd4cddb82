// Brotli decoding through the platform decoder.
#pragma once

#include "base/bytes.hpp"
#include "decoders/decode_limit.hpp"
#include "murrelet/error.hpp"

namespace vl::murrelet::detail {

// Decodes at most output_cap(limit) bytes; a decoder error is
// InvalidStream("Brotli decompression failed: ...").
Result<base::ByteVec> brotli_decode(base::ByteSpan input, DecodeLimit limit);

}  // namespace vl::murrelet::detail
