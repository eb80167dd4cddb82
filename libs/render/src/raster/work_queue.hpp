// The work queue of a render service: the caller's wanted list in priority
// order, the requests waiting for a worker, those in flight, and the
// answers waiting for the caller, bounded in count and bytes so that a slow
// caller bounds memory. Answers reach the caller in the order of its list,
// not in the order they were finished; answers that became stale are
// dropped and their requests run again.
//
// Thread-safety: every operation takes the queue's lock for its whole
// duration; store releases it only while it waits for room.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "render/raster/page_image.hpp"
#include "render/raster/render_request.hpp"

namespace vl::render::raster::work_queue {

// An answer is valid while all its tokens are true.
using Token = std::shared_ptr<const std::atomic<bool>>;

// Most bytes and most answers waiting for the caller.
inline constexpr std::uint64_t kByteBudget = std::uint64_t{32} << 20;
inline constexpr std::size_t kAnswerLimit = 32;

// Bytes an answer holds: the record, its pixels, its error and its text.
std::uint64_t answer_size(const PageImage& answer);

class WorkQueue {
 public:
  // Replaces the wanted list (duplicates dropped, first kept). Answers and
  // running jobs that are still wanted are kept, not started again. Returns
  // the requests in flight that are no longer wanted.
  std::vector<RenderRequest> submit(std::vector<RenderRequest> requests);
  // The next request for a worker; none while the answer store is full.
  std::optional<RenderRequest> pop();
  // Requests waiting for a worker.
  std::size_t waiting();
  // True when the request is no longer wanted (or the queue is closed); a
  // stale request leaves the in-flight set.
  bool is_stale(const RenderRequest& request);
  void finish(const RenderRequest& request);
  // A worker hands in an answer, waiting while the store is full. True when
  // the queue is closed.
  bool store(PageImage answer, std::vector<Token> tokens);
  // Hands in an answer without waiting, making room by putting the oldest
  // answers' requests back.
  void store_unchecked(PageImage answer);
  void requeue(const RenderRequest& request);
  // The waiting answer earliest in the wanted list.
  std::optional<PageImage> take_answer();
  void close();
  // Called, on the storing thread and without the queue's lock, after each
  // answer is stored; replaces the previous hook.
  void set_ready_hook(std::function<void()> hook);

 private:
  // The hook to call now that an answer is stored (under the lock).
  std::function<void()> ready_hook_locked() const { return ready_hook_; }

  struct Stored {
    PageImage answer;
    std::uint64_t size;
    std::vector<Token> tokens;
  };

  static bool valid(const std::vector<Token>& tokens);
  bool has_room(std::uint64_t size) const;
  bool full() const;
  std::size_t position(const RenderRequest& request) const;
  void requeue_locked(const RenderRequest& request);

  std::mutex mutex_;
  std::condition_variable changed_;
  // Descending wanted position: the next to run is the last.
  std::vector<RenderRequest> pending_;
  std::deque<Stored> answers_;
  std::unordered_map<RenderRequest, std::size_t, RenderRequestHash> wanted_;
  std::unordered_set<RenderRequest, RenderRequestHash> in_flight_;
  std::uint64_t stored_bytes_ = 0;
  bool closed_ = false;
  std::function<void()> ready_hook_;
};

}  // namespace vl::render::raster::work_queue
