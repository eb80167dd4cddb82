// The text and run-length decoders: ASCII85, ASCIIHex and RunLength.
#pragma once

#include "base/bytes.hpp"
#include "decoders/decode_limit.hpp"
#include "murrelet/error.hpp"

namespace vl::murrelet::detail {

// Each checks the output length against the limit before every input byte.
Result<base::ByteVec> ascii85_decode(base::ByteSpan input, DecodeLimit limit);
Result<base::ByteVec> ascii_hex_decode(base::ByteSpan input, DecodeLimit limit);
Result<base::ByteVec> run_length_decode(base::ByteSpan input, DecodeLimit limit);

}  // namespace vl::murrelet::detail
