// Decoding a stream's data through its filter chain.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "filters/filter.hpp"
#include "filters/filter_error.hpp"

namespace vl::filters {

// Strict: any corrupt data fails the call. A chain holding a filter that is
// not decoded here fails with Unsupported before anything is decoded.
base::Result<base::ByteVec, FilterError> decode(const Chain& chain, base::ByteSpan data, std::uint64_t limit);

// Tolerant: a filter that meets corrupt data hands what it produced so far to
// the next filter. Limit and Unsupported failures still end the call.
base::Result<base::ByteVec, FilterError> decode_tolerant(const Chain& chain, base::ByteSpan data, std::uint64_t limit);

}  // namespace vl::filters
