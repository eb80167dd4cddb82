#include "base/read_ahead.hpp"

#include <algorithm>
#include <system_error>

namespace vl::base {

ReadAhead::ReadAhead(std::size_t count, Window window, unsigned threads, Step prepare, Step retire)
    : count_(count),
      window_{std::max<std::size_t>(window.items, 1), window.weight, std::move(window.weights)},
      prepare_(std::move(prepare)),
      retire_(std::move(retire)),
      states_(count) {
  if (count < 2) return;
  const std::size_t wanted = std::min<std::size_t>(std::max(threads, 1u), count);
  threads_.reserve(wanted);
  for (std::size_t t = 0; t < wanted; ++t) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // those started do every step
    }
  }
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  done_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ReadAhead::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    work_.wait(lock, [this] { return stopping_ || !to_retire_.empty() || can_prepare() || released_ >= count_; });
    if (stopping_) return;
    if (!to_retire_.empty()) {
      const std::size_t item = to_retire_.front();
      to_retire_.pop_front();
      retire_weight_ -= weight(item);
      ++retiring_;
      lock.unlock();
      try {
        retire_(item);
      } catch (...) {
        // What the item holds goes with its owner instead.
      }
      lock.lock();
      --retiring_;
      done_.notify_all();
      continue;
    }
    if (!can_prepare()) {
      work_.notify_all();  // every item released and retired: the others end too
      return;
    }
    const std::size_t item = next_++;
    held_ += weight(item);
    lock.unlock();
    State state = State::Ready;
    try {
      prepare_(item);
    } catch (...) {
      // The item is used as if nothing had been read ahead for it.
      state = State::Failed;
    }
    lock.lock();
    states_[item] = state;
    done_.notify_all();
  }
}

bool ReadAhead::wait(std::size_t i) {
  if (threads_.empty() || i >= count_) return false;
  std::unique_lock lock(mutex_);
  if (i >= next_) {
    // No thread has claimed it: the threads are busy or slow to start (a
    // loaded machine), and waiting for them would be slower than the
    // caller doing the work itself. It is claimed here so that no thread
    // prepares it meanwhile.
    if (i == next_) {
      ++next_;
      held_ += weight(i);
    }
    return false;
  }
  done_.wait(lock, [&] { return states_[i] != State::Waiting; });
  return states_[i] == State::Ready;
}

void ReadAhead::release(std::size_t i) {
  if (threads_.empty()) {
    if (retire_) retire_(i);
    return;
  }
  bool to_prepare = false;
  bool to_retire = false;
  {
    const std::lock_guard lock(mutex_);
    for (; released_ <= i && released_ < count_; ++released_) {
      if (released_ < next_) held_ -= weight(released_);
    }
    next_ = std::max(next_, released_);  // what is done with is never prepared
    if (retire_) {
      to_retire_.push_back(i);
      retire_weight_ += weight(i);
    }
    to_prepare = can_prepare();
    to_retire = to_retire_.size() >= kRetireBatch || retire_weight_ >= window_.weight / kRetireBatch;
  }
  // A sleeping thread is woken only for work there is: each wake is a
  // system call on the caller's path.
  if (to_prepare) work_.notify_one();
  if (to_retire) work_.notify_one();
}

void ReadAhead::finish() {
  work_.notify_all();  // for the released items still to be retired
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return stopping_ || (to_retire_.empty() && retiring_ == 0); });
}

}  // namespace vl::base
