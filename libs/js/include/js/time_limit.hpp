// The time-limited script thread: a job runs on a new thread with a 1 GiB
// stack and the caller waits for it at most the time limit. A job still
// running then is abandoned: it runs on, detached, until it ends (its own
// engine deadline ends it soon after), and its outcome is dropped.
// Abandoned threads still running are counted across the process; while
// more than 4 are, new runs are refused at once.
//
// Thread-safety: any thread may call these.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vl::js {

namespace detail {

enum class TimedEnd { Done, NotStarted, Threw, Abandoned, Refused };

struct TimedRun {
  TimedEnd end = TimedEnd::Done;
  std::string error;  // the message of every end but Done
};

TimedRun run_timed(const std::string& thread_name, std::chrono::nanoseconds time_limit, std::function<void()> job);

}  // namespace detail

// Abandoned script threads that are still running.
int abandoned_script_threads();

// The job's outcome, or failed(error text, abandoned) when the job did not
// start, threw, ran past the limit ("the script ran longer than 3.0 s and
// was abandoned") or was refused.
template <typename Job, typename Failed>
auto run_with_time_limit(const std::string& thread_name, std::chrono::nanoseconds time_limit, Job job, Failed failed)
    -> decltype(job()) {
  using Outcome = decltype(job());
  // Shared with the thread, which may outlive the call.
  auto slot = std::make_shared<std::optional<Outcome>>();
  detail::TimedRun run =
      detail::run_timed(thread_name, time_limit, [slot, job = std::move(job)]() mutable { slot->emplace(job()); });
  if (run.end == detail::TimedEnd::Done) return std::move(**slot);
  return failed(std::move(run.error), run.end == detail::TimedEnd::Abandoned);
}

}  // namespace vl::js
