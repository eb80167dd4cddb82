// Work split into numbered chunks, run on several threads: the threads of
// a pool kept for the process, or the threads of a pool that are free to
// join it (a render service's workers, between their own jobs). Threads
// are started only when there is more than one chunk: a program that reads
// one small file starts no worker pool and loads no library for one.
//
// Thread-safety: body runs on several threads at once, each chunk once;
// it must only touch what its chunk owns or what is safe to share.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace vl::base {

// One call's chunks, which the threads taking part claim in order until
// none are left. The first exception a chunk throws stops the claims.
class ChunkWork {
 public:
  ChunkWork(std::size_t count, std::function<void(std::size_t)> body) : count_(count), body_(std::move(body)) {}

  // Runs chunks until none is left to claim or one has failed. Once it
  // has returned on any thread, no chunk can be claimed any more.
  void work();
  // Waits for the chunks claimed to end and rethrows the first failure;
  // called once work has returned.
  void finish();
  // Some chunk is still to be claimed.
  bool open();

 private:
  bool claim(std::size_t& chunk);

  const std::size_t count_;
  const std::function<void(std::size_t)> body_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::size_t next_ = 0;
  std::size_t running_ = 0;
  std::exception_ptr failure_;
};

// Threads that may take part in another thread's work: offered work is
// theirs to join with ChunkWork::work until it is withdrawn.
class ChunkHelpers {
 public:
  virtual void offer(const std::shared_ptr<ChunkWork>& work) = 0;
  virtual void withdraw(const ChunkWork& work) = 0;

 protected:
  ~ChunkHelpers() = default;
};

// Names the calling thread's helpers while it lives.
class HelpersScope {
 public:
  explicit HelpersScope(ChunkHelpers* helpers);
  ~HelpersScope();
  HelpersScope(const HelpersScope&) = delete;
  HelpersScope& operator=(const HelpersScope&) = delete;

 private:
  ChunkHelpers* previous_;
};

// Calls body(c) for every c in [0, count) on at most max_threads threads
// (0: one per hardware thread), the calling thread and the process's chunk
// threads taking part; chunks are handed out in order as threads become
// free. The chunk threads are started as calls want them and kept, shared
// by every caller: starting and ending threads for each call cost more
// than many calls' chunks. The first exception a chunk throws stops the
// hand-out and is rethrown here once every thread has left the call.
void for_each_chunk(std::size_t count, unsigned max_threads, const std::function<void(std::size_t)>& body);

// Calls body(range, from, to) over [0, count) cut into ranges of at least
// min_range, at most max_ranges of them (always one, however small
// count), run as for_each_chunk runs its chunks: for scans of many small
// items whose per-range results are joined in range order afterwards.
void for_each_range(std::size_t count, std::size_t min_range, std::size_t max_ranges, unsigned max_threads,
                    const std::function<void(std::size_t, std::size_t, std::size_t)>& body);

// As for_each_chunk and for_each_range, with the chunks handed out in an
// order that keeps the threads apart: the chunks taken at about the same
// time lie a thread's share of count apart, so that threads reading a
// large mapped file chunk by chunk read far-apart parts of it (the system
// takes one lock to map the pages of each neighbourhood of a mapping).
void for_each_chunk_apart(std::size_t count, unsigned max_threads, const std::function<void(std::size_t)>& body);
void for_each_range_apart(std::size_t count, std::size_t min_range, std::size_t max_ranges, unsigned max_threads,
                          const std::function<void(std::size_t, std::size_t, std::size_t)>& body);

// The calling thread has helpers: work cut into chunks may be shared.
bool thread_has_helpers();

// The process's chunk threads (for_each_chunk's) as helpers, for a thread
// that does one piece of work on its own, such as drawing one page for a
// command: its helped work is then shared as a render service's workers
// share a page's.
ChunkHelpers& chunk_thread_helpers();

// Calls body(c) for every c in [0, count): the calling thread and those of
// its scope's helpers that are free take the chunks in order; without a
// scope, the calling thread alone. Exceptions as for_each_chunk.
void for_each_chunk_helped(std::size_t count, const std::function<void(std::size_t)>& body);

// Calls body(from, to) over [0, count) cut into ranges of at least
// min_range (at most 16 of them) that the calling thread and its helpers
// share out; without helpers, once over the whole of it.
void for_each_range_helped(std::size_t count, std::size_t min_range,
                           const std::function<void(std::size_t, std::size_t)>& body);

}  // namespace vl::base
