// Which inflater serves FlateDecode. Both give the same result for every
// input; the zlib-only engine is the reference the fast one is tested and
// measured against.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "step_result.hpp"

namespace vl::filters::flate {

enum class Engine {
  Fast,  // our own inflater where it answers (zlib would agree), else zlib
  Zlib,  // zlib's incremental inflate only
};

// filters::flate::decode with a chosen engine; size_hint is the output the
// caller expects, 0 when unknown (a first size for the buffer, no limit).
StepResult decode(base::ByteSpan data, std::uint64_t limit, Engine engine, std::uint64_t size_hint = 0);

}  // namespace vl::filters::flate
