#include "base/parallel_chunks.hpp"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/usable_cores.hpp"

namespace vl::base {
namespace {

TEST(ParallelChunks, EveryChunkRunsOnceOnAtMostTheThreadsAllowed) {
  const struct {
    std::size_t count;
    unsigned max_threads;
  } cases[] = {{0, 0}, {1, 0}, {1000, 0}, {1000, 1}, {1000, 3}, {2, 64}};
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> runs(c.count);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for_each_chunk(c.count, c.max_threads, [&](std::size_t chunk) {
      runs[chunk].fetch_add(1);
      std::lock_guard<std::mutex> lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << c.count << " chunk " << i;
    if (c.max_threads != 0) {
      EXPECT_LE(threads.size(), std::min<std::size_t>(c.count, c.max_threads)) << c.count;
    }
    // One chunk, or one thread allowed: the calling thread does it all.
    if (c.count == 1 || c.max_threads == 1) {
      EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()}) << c.count;
    }
  }
}

// Handed out apart, the chunks are still each run once, and the ranges are
// for_each_range's.
TEST(ParallelChunks, ChunksHandedOutApartRunOnceEach) {
  const struct {
    std::size_t count;
    unsigned max_threads;
  } cases[] = {{0, 0}, {1, 0}, {7, 3}, {64, 4}, {65, 4}, {1000, 0}, {1000, 1}, {5, 64}};
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> runs(c.count);
    for_each_chunk_apart(c.count, c.max_threads, [&](std::size_t i) { runs[i].fetch_add(1); });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << c.count << " chunk " << i;

    std::mutex mutex;
    std::vector<std::array<std::size_t, 3>> apart;
    std::vector<std::array<std::size_t, 3>> in_order;
    for_each_range_apart(c.count, 16, 64, c.max_threads, [&](std::size_t r, std::size_t from, std::size_t to) {
      const std::lock_guard lock(mutex);
      apart.push_back({r, from, to});
    });
    for_each_range(c.count, 16, 64, c.max_threads, [&](std::size_t r, std::size_t from, std::size_t to) {
      const std::lock_guard lock(mutex);
      in_order.push_back({r, from, to});
    });
    std::sort(apart.begin(), apart.end());
    std::sort(in_order.begin(), in_order.end());
    EXPECT_EQ(apart, in_order) << c.count;
  }
}

TEST(ParallelChunks, AChunksExceptionReachesTheCaller) {
  for (const unsigned max_threads : {1u, 4u}) {
    std::atomic<int> ran{0};
    EXPECT_THROW(for_each_chunk(100, max_threads,
                                [&](std::size_t chunk) {
                                  ran.fetch_add(1);
                                  if (chunk == 10) throw std::runtime_error("chunk 10");
                                }),
                 std::runtime_error);
    // Alone, the calling thread stops at the failing chunk. With helpers the
    // others may have taken every chunk before the failure is seen, so only
    // the exception is certain.
    if (max_threads == 1) {
      EXPECT_EQ(ran.load(), 11);
    }
  }
}

TEST(ParallelChunks, CallsAtOnceAndCallsInsideChunksShareThreadsKeptForTheProcess) {
  // Four callers at once, each with chunks that make calls of their own.
  constexpr std::size_t kOuter = 64;
  constexpr std::size_t kInner = 16;
  std::mutex mutex;
  std::set<pid_t> threads;  // the system's ids: never reused while the test runs
  const auto note = [&] {
    const std::lock_guard lock(mutex);
    threads.insert(static_cast<pid_t>(syscall(SYS_gettid)));
  };
  const auto call = [&](std::vector<std::atomic<int>>& runs) {
    for_each_chunk(kOuter, 0, [&](std::size_t chunk) {
      note();
      for_each_chunk(kInner, 4, [&](std::size_t inner) {
        note();
        runs[chunk * kInner + inner].fetch_add(1);
      });
    });
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::vector<std::atomic<int>>> runs;
    for (int c = 0; c < 4; ++c) runs.emplace_back(kOuter * kInner);
    std::vector<std::thread> callers;
    for (int c = 0; c < 3; ++c) callers.emplace_back([&, c] { call(runs[c]); });
    call(runs[3]);
    for (std::thread& caller : callers) caller.join();
    for (const auto& each : runs) {
      ASSERT_TRUE(std::all_of(each.begin(), each.end(), [](const std::atomic<int>& r) { return r.load() == 1; }));
    }
  }
  // Every round's callers are new threads; the chunk threads are the same
  // ones each time, never more than the hardware's less one.
  const std::size_t callers = 20 * 3 + 1;
  EXPECT_LE(threads.size(), callers + base::usable_cores() - 1);
}

// A forked child has none of the parent's chunk threads: it shares its
// chunks out to threads of its own, whatever state the parent's were in.
TEST(ParallelChunks, AForkedChildSharesOutToThreadsOfItsOwn) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer ends a child that starts threads after a fork from threads";
#endif
  if (base::usable_cores() < 2) GTEST_SKIP() << "one core: every chunk runs on the caller";
  std::atomic<bool> release{false};
  std::thread parent_caller([&] {  // keeps the parent's chunk threads taken across the fork
    for_each_chunk(64, 0, [&](std::size_t) {
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const pid_t child = fork();
  if (child == 0) {
    std::array<std::atomic<pid_t>, 32> ran{};
    for_each_chunk(ran.size(), 0, [&](std::size_t chunk) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ran[chunk] = static_cast<pid_t>(syscall(SYS_gettid));
    });
    std::set<pid_t> threads;
    for (const auto& r : ran) threads.insert(r.load());
    _exit(threads.size() >= 2 && !threads.contains(0) ? 0 : 1);
  }
  release = true;
  parent_caller.join();
  ASSERT_GT(child, 0);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the child's chunks never finished";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's chunks all ran on its one thread";
}

// Threads that join whatever work is offered, as a render service's idle
// workers do; the offers they see are kept for the tests to look at.
class Pool final : public ChunkHelpers {
 public:
  explicit Pool(int threads) {
    for (int t = 0; t < threads; ++t) threads_.emplace_back([this] { loop(); });
  }
  ~Pool() {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  void offer(const std::shared_ptr<ChunkWork>& work) override {
    {
      const std::lock_guard lock(mutex_);
      offered_.push_back(work);
      seen_.push_back(work);
    }
    wake_.notify_all();
  }
  void withdraw(const ChunkWork& work) override {
    const std::lock_guard lock(mutex_);
    std::erase_if(offered_, [&](const auto& w) { return w.get() == &work; });
  }
  std::vector<std::shared_ptr<ChunkWork>> seen() {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void loop() {
    for (;;) {
      std::shared_ptr<ChunkWork> work;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return closing_ || !offered_.empty(); });
        if (closing_) return;
        work = offered_.front();
        if (!work->open()) {
          offered_.pop_front();
          continue;
        }
      }
      work->work();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool closing_ = false;
  std::deque<std::shared_ptr<ChunkWork>> offered_;
  std::vector<std::shared_ptr<ChunkWork>> seen_;
  std::vector<std::thread> threads_;
};

// Runs each chunk helped, counting its runs; the caller's first chunk waits
// a while for a helper to have taken one. Whether a helper did.
bool run_chunks_waiting_for_a_helper(std::vector<std::atomic<int>>& runs) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> helped{false};
  std::atomic<bool> waited{false};
  for_each_chunk_helped(runs.size(), [&](std::size_t chunk) {
    runs[chunk].fetch_add(1);
    if (std::this_thread::get_id() != caller) {
      helped = true;
      return;
    }
    if (waited.exchange(true)) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!helped && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  });
  return helped;
}

TEST(HelpedChunks, EveryChunkRunsOnceOnTheCallerAndItsHelpers) {
  Pool pool(3);
  std::vector<std::atomic<int>> runs(200);
  bool helped = false;
  {
    const HelpersScope scope(&pool);
    EXPECT_TRUE(thread_has_helpers());
    helped = run_chunks_waiting_for_a_helper(runs);
  }
  EXPECT_FALSE(thread_has_helpers());
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "chunk " << i;
  EXPECT_TRUE(helped);
  // Work joined after the call returned finds nothing to claim: its body,
  // over the ended call's locals, is never called again.
  ASSERT_EQ(pool.seen().size(), 1u);
  pool.seen().front()->work();
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "chunk " << i;
}

// The process's chunk threads as a thread's helpers: every chunk once, some
// taken by a chunk thread where the process may use more than one core.
TEST(HelpedChunks, TheProcessChunkThreadsHelpACallerWithoutHelpersOfItsOwn) {
  std::vector<std::atomic<int>> runs(200);
  bool helped = false;
  {
    const HelpersScope scope(&chunk_thread_helpers());
    helped = run_chunks_waiting_for_a_helper(runs);
  }
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "chunk " << i;
  if (base::usable_cores() > 1) {
    EXPECT_TRUE(helped);
  }
}

TEST(HelpedChunks, WithoutHelpersTheCallerRunsThemInOrder) {
  std::vector<std::size_t> order;
  for_each_chunk_helped(50, [&](std::size_t chunk) { order.push_back(chunk); });
  ASSERT_EQ(order.size(), 50u);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

// Ranges cover the count once, in pieces of at least the least range (at
// most 16); without helpers, one range over all of it.
TEST(HelpedChunks, RangesCoverTheCountOnce) {
  Pool pool(3);
  const struct {
    std::size_t count, min_range, helped_ranges;
  } cases[] = {{1000, 64, 15}, {1000, 10, 16}, {63, 64, 1}, {0, 64, 1}, {5, 0, 5}};
  for (const auto& c : cases) {
    for (const bool helped : {false, true}) {
      const HelpersScope scope(helped ? &pool : nullptr);
      std::mutex mutex;
      std::vector<std::pair<std::size_t, std::size_t>> ranges;
      for_each_range_helped(c.count, c.min_range, [&](std::size_t from, std::size_t to) {
        const std::lock_guard lock(mutex);
        ranges.emplace_back(from, to);
      });
      std::sort(ranges.begin(), ranges.end());
      ASSERT_EQ(ranges.size(), helped ? c.helped_ranges : 1) << c.count << " " << c.min_range;
      std::size_t at = 0;
      for (const auto& [from, to] : ranges) {
        EXPECT_EQ(from, at);
        EXPECT_TRUE(to > from || c.count == 0);
        at = to;
      }
      EXPECT_EQ(at, c.count);
    }
  }
}

TEST(HelpedChunks, AChunksExceptionReachesTheCaller) {
  Pool pool(2);
  const HelpersScope scope(&pool);
  for (const std::size_t failing : {0u, 7u, 99u}) {
    EXPECT_THROW(for_each_chunk_helped(100,
                                       [&](std::size_t chunk) {
                                         if (chunk == failing) throw std::runtime_error("chunk");
                                       }),
                 std::runtime_error)
        << failing;
  }
}

}  // namespace
}  // namespace vl::base
