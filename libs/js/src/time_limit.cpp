/*
 * Runs a job on a detached thread and waits for it no longer than the time limit. A late job is
 * not stopped but abandoned: it runs on, counted in abandoned_live until it ends, and new jobs are
 * refused while too many such threads live. Caller and job meet in a shared Handoff, which lasts
 * until both have let go of it, whichever is later.
 */
#include "js/time_limit.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "js/limits.hpp"
#include "thread/script_thread.hpp"

namespace vl::js {

namespace {

std::atomic<int> abandoned_live{0};

// What the caller and the job's thread share.
struct Handoff {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool threw = false;
  bool abandoned = false;
};

}  // namespace

int abandoned_script_threads() { return abandoned_live.load(); }

namespace detail {

TimedRun run_timed(const std::string& thread_name, std::chrono::nanoseconds time_limit, std::function<void()> job) {
  if (abandoned_live.load() > kMaxAbandonedThreads) {
    return {TimedEnd::Refused, "too many stopped scripts are still running; the script was not started"};
  }
  auto handoff = std::make_shared<Handoff>();
  auto started = start_detached_thread(thread_name, kScriptStackBytes, [handoff, job = std::move(job)] {
    bool threw = false;
    try {
      job();
    } catch (...) {
      threw = true;
    }
    std::lock_guard lock(handoff->mutex);
    handoff->done = true;
    handoff->threw = threw;
    // done and abandoned change under one mutex, so a job is either seen as done in time or
    // counted once and uncounted once.
    if (handoff->abandoned) --abandoned_live;
    handoff->ended.notify_all();
  });
  if (!started) return {TimedEnd::NotStarted, "the script engine could not start: " + started.error()};
  std::unique_lock lock(handoff->mutex);
  // The predicate also covers a job that ended before the wait began.
  if (!handoff->ended.wait_for(lock, time_limit, [&] { return handoff->done; })) {
    handoff->abandoned = true;
    ++abandoned_live;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", std::chrono::duration<double>(time_limit).count());
    return {TimedEnd::Abandoned, "the script ran longer than " + std::string(seconds) + " s and was abandoned"};
  }
  if (handoff->threw) return {TimedEnd::Threw, "the script stopped with an internal error"};
  return {};
}

}  // namespace detail

}  // namespace vl::js
