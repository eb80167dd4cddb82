// Work split into numbered chunks, run on the machine's threads. Threads
// are started for the call and joined before it returns, and none at all
// when there is only one chunk: a program that reads one small file starts
// no worker pool and loads no library for one.
//
// Thread-safety: body runs on several threads at once, each chunk once;
// it must only touch what its chunk owns or what is safe to share.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vl::base {

// Calls body(c) for every c in [0, count) on at most max_threads threads
// (0: one per hardware thread), the calling thread taking part; chunks are
// handed out in order as threads become free. The first exception a chunk
// throws stops the hand-out and is rethrown here once every thread has
// ended.
template <typename Body>
void for_each_chunk(std::size_t count, unsigned max_threads, const Body& body) {
  const unsigned threads = max_threads != 0 ? max_threads : std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads_wanted = std::min<std::size_t>(count, threads);
  if (threads_wanted <= 1) {
    for (std::size_t c = 0; c < count; ++c) body(c);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  auto work = [&] {
    try {
      while (!stopped.load(std::memory_order_relaxed)) {
        const std::size_t c = next.fetch_add(1, std::memory_order_relaxed);
        if (c >= count) break;
        body(c);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(failure_mutex);
      if (!failure) failure = std::current_exception();
      stopped.store(true, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads_wanted - 1);
  for (std::size_t t = 1; t < threads_wanted; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those started share the chunks
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vl::base
