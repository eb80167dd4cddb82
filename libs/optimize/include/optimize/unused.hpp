// Removing XObject resource entries that no stream names. Safe rather than
// thorough: shared resource dictionaries are never changed, and when any
// reachable stream can't be read with certainty nothing is removed.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "optimize/options.hpp"

namespace vl::optimize::unused {

// Progress (CleaningUp) is asked once per this much decoded data.
inline constexpr std::uint64_t kProgressStep = std::uint64_t{64} << 20;

// The number of entries removed (0 when the scan gave up); Cancelled when
// progress answers false (nothing is removed then); a document error when
// an owner to be rewritten has no dictionary.
base::Result<std::uint64_t, OptimizeError> remove_unused_xobjects(cos::Document& document,
                                                                  std::span<const cos::ObjectId> pages,
                                                                  const ProgressFn& progress);

}  // namespace vl::optimize::unused
