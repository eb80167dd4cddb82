// Invariants every fuzz target checks on a decoder's answer.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "step_result.hpp"

namespace vl::filters::fuzzing {

// The fuzzer stops on the first broken invariant.
inline void require(bool condition) {
  if (!condition) std::abort();
}

// No output or partial output is ever longer than the limit, and
// LimitExceeded names the caller's limit and carries nothing.
inline void check_step(const StepResult& r, std::uint64_t limit) {
  if (r) {
    require(r.value().size() <= limit);
    return;
  }
  const FilterFailure& f = r.error();
  require(f.partial.size() <= limit);
  if (f.error.kind == FilterError::Kind::LimitExceeded) require(f.error.limit == limit && f.partial.empty());
  require(f.error.kind != FilterError::Kind::Unsupported);
}

// A limit chosen by the input's first byte: small ones reach the limit paths.
inline std::uint64_t pick_limit(std::uint8_t b) {
  constexpr std::uint64_t kLimits[] = {0, 1, 7, 64, 1000, 4096, 65536, 1 << 20};
  return kLimits[b % 8];
}

}  // namespace vl::filters::fuzzing
