// Bounds of the engine's own bookkeeping.
#pragma once

#include <cstddef>

namespace vl::engine {

// Undo steps kept per session; each holds a document snapshot alive, and
// snapshots share everything but their change tables.
inline constexpr std::size_t kMaxUndoSteps = 100;

}  // namespace vl::engine
