// Our own inflater for whole headerless deflate data.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vl::filters::flate::detail {

// Inflates up to the end of the final block (what follows is ignored),
// holding to zlib's inflate rules while decoding. Answers only a complete
// stream of at most `limit` bytes that zlib decodes to the same bytes; on
// anything zlib refuses or might answer otherwise (damaged or cut data, the
// limit reached) it answers none and zlib's inflate is to decide.
std::optional<base::ByteVec> inflate_fast(base::ByteSpan input, std::uint64_t limit, std::uint64_t size_hint = 0);

}  // namespace vl::filters::flate::detail
