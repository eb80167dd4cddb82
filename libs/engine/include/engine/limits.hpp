// Bounds of the engine's own bookkeeping.
#pragma once

#include <cstddef>

namespace vl::engine {

// Undo steps kept per session; each holds a document snapshot alive, and
// snapshots share everything but their change tables.
inline constexpr std::size_t kMaxUndoSteps = 100;

// Reply levels the comment summary prints: a chain of replies each
// answering the one before could otherwise recurse as deep as the file
// makes it.
inline constexpr std::size_t kMaxSummaryReplyDepth = 64;

}  // namespace vl::engine
