// Raising a session's revision counter.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace vl::engine::detail {

inline void raise_revision(std::uint64_t& revision) {
  // 2^64 changes cannot happen; reaching it means a broken caller.
  if (revision == std::numeric_limits<std::uint64_t>::max()) std::abort();
  ++revision;
}

}  // namespace vl::engine::detail
