// The wake-up channel of one worker: room for one signal, so that a
// submission made while the worker is busy is not missed. The service
// holds the sending end and closes it when it goes away.
#pragma once

#include <condition_variable>
#include <mutex>

namespace vl::render::raster {

class WakeChannel {
 public:
  // Leaves a signal that is already waiting as it is.
  void signal() {
    std::lock_guard lock(mutex_);
    signalled_ = true;
    changed_.notify_one();
  }
  // The sending end goes away: the worker's wait ends for good.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_one();
  }
  bool closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  // Blocks until a signal (true, taking it) or until closed (false).
  bool wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return signalled_ || closed_; });
    if (!signalled_) return false;
    signalled_ = false;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
  bool closed_ = false;
};

}  // namespace vl::render::raster
