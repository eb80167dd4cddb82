// Items prepared in order on other threads while the calling thread uses
// them in order, as when one thread must copy documents one after another
// and their reading can go ahead of it. Past the first item not yet
// released, at most `items` are prepared and at most `weight` of their
// weights summed (the first of them always, however heavy), so what is
// read ahead stays bounded however many items there are and however large.
// Released items are retired (what they hold let go) on the same threads,
// off the calling thread's path, a few at a time (or a heavy one alone), and
// the rest by finish.
//
// Thread-safety: prepare and retire run on several threads at once, each
// once per item; they must only touch what their item owns or what is safe
// to share. The members belong to the thread that made the object.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace vl::base {

class ReadAhead {
 public:
  using Step = std::function<void(std::size_t)>;
  struct Window {
    std::size_t items;
    std::uint64_t weight = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::uint64_t> weights = {};  // per item; none: every item weighs nothing
  };

  // Starts at most `threads` threads (none for fewer than two items).
  ReadAhead(std::size_t count, Window window, unsigned threads, Step prepare, Step retire);
  // Stops the threads once the steps they are running are done; items not
  // retired yet are left as they are.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Waits for item i to be prepared: true once it is, false when its
  // preparation threw or no thread has claimed it yet (it is then the
  // caller's to do, and never prepared).
  bool wait(std::size_t i);
  // Item i is done with: it is retired, here when no thread is there.
  // Items are released in order.
  void release(std::size_t i);
  // Retires what is released and not retired yet, and waits until it is.
  void finish();

 private:
  // Released items gather until this many (or this share of the window's
  // weight) are to be retired before a sleeping thread is woken for them.
  static constexpr std::size_t kRetireBatch = 8;
  enum class State : unsigned char { Waiting, Ready, Failed };
  void work();
  std::uint64_t weight(std::size_t i) const { return i < window_.weights.size() ? window_.weights[i] : 0; }
  bool can_prepare() const {
    return next_ < count_ && next_ < released_ + window_.items &&
           (next_ == released_ || held_ + weight(next_) <= window_.weight);
  }

  const std::size_t count_;
  const Window window_;
  const Step prepare_;
  const Step retire_;
  std::mutex mutex_;
  // The threads wait on one for something to do, the caller on the other
  // for an item to be ready or retired, so that neither wakes the other
  // for nothing.
  std::condition_variable work_;
  std::condition_variable done_;
  std::vector<State> states_;
  std::size_t next_ = 0;      // the first item no thread has claimed
  std::size_t released_ = 0;  // the items before it are done with
  std::uint64_t held_ = 0;    // the weight of those claimed and not released
  std::deque<std::size_t> to_retire_;
  std::uint64_t retire_weight_ = 0;  // of those in to_retire_
  std::size_t retiring_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vl::base
