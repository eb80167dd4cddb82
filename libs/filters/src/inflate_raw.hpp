// Inflation of headerless deflate data under an output limit.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "flate_engine.hpp"
#include "step_result.hpp"

namespace vl::filters::flate {

// Inflates up to the end of the final deflate block; what follows is ignored.
// Failures: LimitExceeded; Corrupt "deflate decompression error" or
// "unexpected end of deflate data" with the output so far. size_hint: the
// output expected, 0 when unknown; the first size of the output buffer
// where it is larger than the usual guess.
StepResult inflate_raw(base::ByteSpan input, std::uint64_t limit, Engine engine, std::uint64_t size_hint = 0);

namespace detail {

// zlib's inflate, fed incrementally into a growing buffer: this defines the
// result of every input, including the partial output of damaged data.
StepResult inflate_raw_zlib(base::ByteSpan input, std::uint64_t limit, std::uint64_t size_hint = 0);

}  // namespace detail
}  // namespace vl::filters::flate
