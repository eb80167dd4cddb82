// The hand-over between the channel's connection threads and the UI
// thread: a connection submits a request and waits on its own reply slot;
// the UI thread takes every waiting request once per frame and fills the
// slots, some at once, some frames later.
//
// Thread-safety: every member may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "base/result.hpp"
#include "desktop/control/protocol.hpp"
#include "shell/context.hpp"

namespace vl::desktop::control {

// A method's answer: its result or its error message.
using Answer = base::Result<Json, std::string>;

// Written once by the UI thread, read once by the connection thread.
class ReplySlot {
 public:
  void put(Answer answer);
  // The answer, or none after the time limit or when the UI side dropped
  // the request unanswered.
  std::optional<Answer> wait(std::chrono::milliseconds limit);
  // The UI side will never answer.
  void abandon();

 private:
  std::mutex mutex_;
  std::condition_variable filled_;
  std::optional<Answer> answer_;
  bool abandoned_ = false;
};

struct Request {
  std::string method;
  Json params;
  std::shared_ptr<ReplySlot> reply;
};

class Channel {
 public:
  explicit Channel(std::shared_ptr<shell::Waker> waker) : waker_(std::move(waker)) {}

  // Queues the request and wakes the window. When the UI side is gone the
  // slot gets "the app has closed" at once.
  std::shared_ptr<ReplySlot> submit(std::string method, Json params);
  // The UI thread: every waiting request, in arrival order.
  std::deque<Request> take();
  // The UI side is gone: waiting and later requests are answered so.
  void close();
  // A closed channel serves another app from now on, woken through that
  // app's window: a process that starts its app again after a quit keeps
  // its server.
  void reopen(std::shared_ptr<shell::Waker> waker);

  // A connection holds a request from reading it until its reply is
  // written, so that a program that ends (ui.quit) can first let the
  // replies it gave reach their clients.
  void hold();
  void release();
  // Waits until nothing is held, at most for the limit.
  void drain(std::chrono::milliseconds limit);

 private:
  std::shared_ptr<shell::Waker> waker_;
  std::mutex mutex_;
  std::deque<Request> waiting_;
  bool closed_ = false;
  std::size_t held_ = 0;
  std::condition_variable released_;
};

}  // namespace vl::desktop::control
