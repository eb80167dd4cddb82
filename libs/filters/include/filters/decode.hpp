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

// decode_tolerant for a caller that knows the size the output should have
// (an image's rows): the last filter starts with room for size_hint bytes
// instead of growing its buffer a step at a time. The hint never limits nor
// cuts: output of another size comes out as it would without it.
base::Result<base::ByteVec, FilterError> decode_tolerant_sized(const Chain& chain, base::ByteSpan data,
                                                               std::uint64_t limit, std::uint64_t size_hint);

}  // namespace vl::filters
