// FlateDecode: zlib compression and tolerant inflation.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "filters/filter_error.hpp"

namespace vl::filters::flate {

// A complete zlib stream at compression level 6; cannot fail.
base::ByteVec encode(base::ByteSpan data);

// Inflates zlib or headerless deflate data; the Adler-32 trailer is never
// checked. Output never exceeds limit.
base::Result<base::ByteVec, FilterFailure> decode(base::ByteSpan data, std::uint64_t limit);

}  // namespace vl::filters::flate
