#include "base/parallel_chunks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace vl::base
