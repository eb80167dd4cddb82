#include "base/parallel_chunks.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <system_error>
#include <thread>
#include <vector>

#include "base/thread_name.hpp"
#include "base/usable_cores.hpp"

namespace vl::base {

namespace {

thread_local ChunkHelpers* thread_helpers = nullptr;

// The threads for_each_chunk shares out, started as calls want them, up to
// one fewer than the hardware threads (the caller is the other), and kept
// until the process ends. Calls at once share them: what none is free for,
// the calling threads do.
class ChunkPool {
 public:
  // Offers the work to at most `seats` threads of the pool.
  void offer(const std::shared_ptr<ChunkWork>& work, std::size_t seats) {
    {
      const std::lock_guard lock(mutex_);
      offers_.push_back({work, seats});
      wanted_ += seats;
      while (threads_ - taken_ < wanted_ && threads_ < most_) {
        try {
          std::thread([this] { serve(); }).detach();
        } catch (const std::system_error&) {
          break;  // those there share the chunks, and the callers do the rest
        }
        ++threads_;
      }
    }
    for (std::size_t seat = 0; seat < seats; ++seat) wake_.notify_one();
  }

  // No thread takes the work any more; those that took it may still be
  // leaving it.
  void withdraw(const ChunkWork& work) {
    const std::lock_guard lock(mutex_);
    const auto offered =
        std::find_if(offers_.begin(), offers_.end(), [&](const Offer& o) { return o.work.get() == &work; });
    if (offered == offers_.end()) return;
    wanted_ -= offered->seats;
    offers_.erase(offered);
  }

 private:
  struct Offer {
    std::shared_ptr<ChunkWork> work;
    std::size_t seats;
  };

  void serve() {
    set_thread_name("vellarin-chunks");
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return !offers_.empty(); });
      Offer& first = offers_.front();
      const std::shared_ptr<ChunkWork> work = first.work;
      --wanted_;
      if (--first.seats == 0) offers_.pop_front();
      ++taken_;
      lock.unlock();
      work->work();
      lock.lock();
      --taken_;
    }
  }

  const std::size_t most_ = base::usable_cores() - 1;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Offer> offers_;  // each with seats left
  std::size_t wanted_ = 0;    // the seats of every offer
  std::size_t threads_ = 0;
  std::size_t taken_ = 0;  // threads in a work
};

// How many ranges of at least min_range, at most most of them, count is cut
// into: one at least.
std::size_t range_count(std::size_t count, std::size_t min_range, std::size_t most) {
  return std::clamp<std::size_t>(count / std::max<std::size_t>(min_range, 1), 1, std::max<std::size_t>(most, 1));
}

// The pool of the process that made it. A child forked from the process
// has none of its threads, and their lock may be left held: the child makes
// a pool of its own when it first shares out work. Nothing is done at fork
// itself: allocating there can deadlock (a sanitizer's allocator keeps its
// locks across fork), and most children only exec.
struct ProcessPool {
  const pid_t pid = getpid();
  ChunkPool pool;
};

// Never destroyed: its threads may still be waiting when the process ends.
std::atomic<ProcessPool*> current_pool{nullptr};

ChunkPool& chunk_pool() {
  const pid_t self = getpid();
  ProcessPool* current = current_pool.load(std::memory_order_acquire);
  while (current == nullptr || current->pid != self) {
    auto* made = new ProcessPool;
    if (current_pool.compare_exchange_strong(current, made, std::memory_order_acq_rel)) return made->pool;
    delete made;  // another thread of this process made one first
  }
  return current->pool;
}

}  // namespace

void for_each_chunk(std::size_t count, unsigned max_threads, const std::function<void(std::size_t)>& body) {
  const unsigned threads = max_threads != 0 ? max_threads : base::usable_cores();
  const std::size_t threads_wanted = std::min<std::size_t>(count, threads);
  if (threads_wanted <= 1) {
    for (std::size_t c = 0; c < count; ++c) body(c);
    return;
  }
  // Threads that take the work after this returns find no chunk to claim
  // and never call body.
  const auto work = std::make_shared<ChunkWork>(count, body);
  ChunkPool& pool = chunk_pool();
  pool.offer(work, threads_wanted - 1);
  work->work();
  pool.withdraw(*work);
  work->finish();
}

void for_each_range(std::size_t count, std::size_t min_range, std::size_t max_ranges, unsigned max_threads,
                    const std::function<void(std::size_t, std::size_t, std::size_t)>& body) {
  const std::size_t ranges = range_count(count, min_range, max_ranges);
  for_each_chunk(ranges, max_threads, [&](std::size_t r) { body(r, r * count / ranges, (r + 1) * count / ranges); });
}

void for_each_chunk_apart(std::size_t count, unsigned max_threads, const std::function<void(std::size_t)>& body) {
  const unsigned threads = std::min(max_threads != 0 ? max_threads : base::usable_cores(), base::usable_cores());
  const std::size_t lanes = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
  // Claim k takes step k / lanes of lane k % lanes, each lane a run of
  // consecutive chunks.
  const std::size_t per_lane = (count + lanes - 1) / lanes;
  std::vector<std::size_t> order;
  order.reserve(count);
  for (std::size_t step = 0; step < per_lane; ++step) {
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      if (const std::size_t chunk = lane * per_lane + step; chunk < count) order.push_back(chunk);
    }
  }
  for_each_chunk(count, max_threads, [&](std::size_t claim) { body(order[claim]); });
}

void for_each_range_apart(std::size_t count, std::size_t min_range, std::size_t max_ranges, unsigned max_threads,
                          const std::function<void(std::size_t, std::size_t, std::size_t)>& body) {
  const std::size_t ranges = range_count(count, min_range, max_ranges);
  for_each_chunk_apart(ranges, max_threads,
                       [&](std::size_t r) { body(r, r * count / ranges, (r + 1) * count / ranges); });
}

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

ChunkHelpers& chunk_thread_helpers() {
  class PoolHelpers final : public ChunkHelpers {
   public:
    void offer(const std::shared_ptr<ChunkWork>& work) override {
      chunk_pool().offer(work, std::max<std::size_t>(base::usable_cores(), 2) - 1);
    }
    void withdraw(const ChunkWork& work) override { chunk_pool().withdraw(work); }
  };
  static PoolHelpers helpers;
  return helpers;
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
  const std::size_t ranges = thread_helpers ? range_count(count, min_range, kMostRanges) : 1;
  for_each_chunk_helped(ranges, [&](std::size_t r) { body(r * count / ranges, (r + 1) * count / ranges); });
}

}  // namespace vl::base
