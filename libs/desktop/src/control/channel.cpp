/*
 * Carries requests from the threads that submit them to the one that takes them, and each answer
 * back through a slot both sides share. Submitting queues the request and wakes the taker; the
 * caller then waits on the slot for a limited time. Closing answers what is still queued with an
 * error and refuses new requests until reopen. Holds are counted, and drain waits for the count to
 * reach zero or its limit to pass.
 */
#include "desktop/control/channel.hpp"

namespace vl::desktop::control {

void ReplySlot::put(Answer answer) {
  std::lock_guard lock(mutex_);
  // The first answer stands; later ones, and those after abandon, are dropped.
  if (answer_ || abandoned_) return;
  answer_ = std::move(answer);
  filled_.notify_all();
}

void ReplySlot::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  filled_.notify_all();
}

std::optional<Answer> ReplySlot::wait(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  filled_.wait_for(lock, limit, [this] { return answer_.has_value() || abandoned_; });
  // Empty after a timeout or an abandon.
  return answer_;
}

std::shared_ptr<ReplySlot> Channel::submit(std::string method, Json params) {
  auto slot = std::make_shared<ReplySlot>();
  std::shared_ptr<shell::Waker> waker;
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      slot->put(base::err(std::string("the app has closed")));
      return slot;
    }
    waiting_.push_back(Request{std::move(method), std::move(params), slot});
    waker = waker_;
  }
  // Woken outside the lock, so the taker doesn't run into it.
  waker->wake();
  return slot;
}

std::deque<Request> Channel::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(waiting_, {});
}

void Channel::close() {
  std::deque<Request> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped = std::exchange(waiting_, {});
  }
  for (Request& request : dropped) request.reply->put(base::err(std::string("the app has closed")));
}

void Channel::reopen(std::shared_ptr<shell::Waker> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
  closed_ = false;
}

void Channel::hold() {
  std::lock_guard lock(mutex_);
  ++held_;
}

void Channel::release() {
  std::lock_guard lock(mutex_);
  --held_;
  released_.notify_all();
}

void Channel::drain(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  released_.wait_for(lock, limit, [this] { return held_ == 0; });
}

}  // namespace vl::desktop::control
