/*
 * Lets one caller parse the document while the others wait for its result. The state under the
 * lock decides who parses, and retire can change it even while a parse runs.
 */
#include "raster/shared_parse.hpp"

#include <chrono>

namespace vl::render::raster {

namespace {

constexpr auto kStopCheck = std::chrono::milliseconds(50);

}  // namespace

SharedParse::Answer SharedParse::get_or_parse(const PageJobs& jobs, const DocumentBytes& bytes,
                                              const std::string* password, const std::function<bool()>& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Checked before the state on every pass, so a stopped caller leaves even when a parse is
    // ready.
    if (stop()) return Answer{true, nullptr};
    switch (state_) {
      case State::Parsing: changed_.wait_for(lock, kStopCheck); continue;
      case State::Ready: return Answer{true, parse_};
      case State::Retired: return Answer{false, nullptr};
      case State::Unavailable: return Answer{true, nullptr};
      case State::Empty: break;
    }
    // Claims the parse before the lock is released; later callers see Parsing and wait.
    state_ = State::Parsing;
    lock.unlock();
    std::shared_ptr<const ParsedDocument> parsed;
    try {
      parsed = jobs.parse(bytes, password);
    } catch (...) {
      // A parse that fails inside counts as unreadable; the others must not
      // wait for it for ever.
    }
    lock.lock();
    Answer answer;
    // retire may have run meanwhile. The state is then Unavailable, the fresh parse is dropped and
    // the default answer, usable but null, goes back.
    if (state_ == State::Parsing) {
      state_ = State::Ready;
      parse_ = parsed;
      answer = Answer{true, std::move(parsed)};
    } else if (state_ == State::Retired) {
      answer = Answer{false, nullptr};
    }
    changed_.notify_all();
    return answer;
  }
}

void SharedParse::prime(std::shared_ptr<const ParsedDocument> parse) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Empty || !parse) return;
  state_ = State::Ready;
  parse_ = std::move(parse);
}

void SharedParse::retire() {
  std::lock_guard lock(mutex_);
  valid_->store(false, std::memory_order_release);
  // Retiring a finished parse sends callers off to parse for themselves; retiring before one was
  // ready gives them null instead.
  if (state_ == State::Ready || state_ == State::Retired) {
    state_ = State::Retired;
  } else {
    state_ = State::Unavailable;
  }
  parse_.reset();
  changed_.notify_all();
}

}  // namespace vl::render::raster
