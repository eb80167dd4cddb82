#include "base/parallel_chunks.hpp"

#include <algorithm>

namespace vl::base {

namespace {

thread_local ChunkHelpers* thread_helpers = nullptr;

}  // namespace

bool ChunkWork::claim(std::size_t& chunk) {
  const std::lock_guard lock(mutex_);
  if (failure_ || next_ >= count_) {
    next_ = count_;
    return false;
  }
  chunk = next_++;
  ++running_;
  return true;
}

void ChunkWork::work() {
  std::size_t chunk = 0;
  while (claim(chunk)) {
    std::exception_ptr failed;
    try {
      body_(chunk);
    } catch (...) {
      failed = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    if (failed && !failure_) failure_ = failed;
    if (--running_ == 0) ended_.notify_all();
  }
}

bool ChunkWork::open() {
  const std::lock_guard lock(mutex_);
  return !failure_ && next_ < count_;
}

void ChunkWork::finish() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return running_ == 0; });
  if (failure_) std::rethrow_exception(failure_);
}

HelpersScope::HelpersScope(ChunkHelpers* helpers) : previous_(thread_helpers) { thread_helpers = helpers; }

HelpersScope::~HelpersScope() { thread_helpers = previous_; }

bool thread_has_helpers() { return thread_helpers != nullptr; }

void for_each_chunk_helped(std::size_t count, const std::function<void(std::size_t)>& body) {
  ChunkHelpers* helpers = thread_helpers;
  if (!helpers || count <= 1) {
    for (std::size_t c = 0; c < count; ++c) body(c);
    return;
  }
  // Helpers that take the work after this returns find no chunk to claim
  // and never call body.
  const auto work = std::make_shared<ChunkWork>(count, body);
  helpers->offer(work);
  work->work();
  helpers->withdraw(*work);
  work->finish();
}

void for_each_range_helped(std::size_t count, std::size_t min_range,
                           const std::function<void(std::size_t, std::size_t)>& body) {
  // More ranges than this gain little and each repeats some set-up.
  constexpr std::size_t kMostRanges = 16;
  const std::size_t ranges =
      thread_helpers ? std::clamp<std::size_t>(count / std::max<std::size_t>(min_range, 1), 1, kMostRanges) : 1;
  for_each_chunk_helped(ranges, [&](std::size_t r) { body(r * count / ranges, (r + 1) * count / ranges); });
}

}  // namespace vl::base
