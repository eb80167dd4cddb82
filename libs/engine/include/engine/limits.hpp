// Bounds of the engine's own bookkeeping.
#pragma once

#include <chrono>
#include <cstddef>

namespace vl::engine {

// Undo steps kept per session; each holds a document snapshot alive, and
// snapshots share everything but their change tables.
inline constexpr std::size_t kMaxUndoSteps = 100;

// Reply levels the comment summary prints: a chain of replies each
// answering the one before could otherwise recurse as deep as the file
// makes it.
inline constexpr std::size_t kMaxSummaryReplyDepth = 64;

// How long an engine that goes waits for its renderers' workers, whose jobs
// it cancelled: they read the file through libraries (OpenSSL) that the
// process's exit tears down. A job still running after that is one that
// ignores its cancel, and must not hold the program's end for ever.
inline constexpr std::chrono::milliseconds kWorkerExitWait{5'000};

}  // namespace vl::engine
