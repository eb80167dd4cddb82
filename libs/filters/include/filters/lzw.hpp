// LZWDecode, for callers that decode one LZW stream outside a filter chain.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "filters/filter_error.hpp"

namespace vl::filters::lzw {

// Decodes until the end code or the last whole code; early_change moves each
// width increase one code earlier. Output never exceeds limit: a string that
// would pass it fails the call with LimitExceeded. Corrupt data fails with
// the bytes decoded before it.
base::Result<base::ByteVec, FilterFailure> decode(base::ByteSpan input, std::uint64_t limit, bool early_change);

}  // namespace vl::filters::lzw
