// Slow work on a worker thread of its own, its result used on the UI thread
// through the inbox. At most one job runs per slot; a job reports its
// progress as pages or files done of a total, checks its stop token
// between steps, and a worker that fails (an exception included) still
// delivers, as an error, so its slot is free again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "base/progress.hpp"
#include "base/result.hpp"
#include "desktop/core/inbox.hpp"

namespace vl::desktop {

class Ctx;

// Shared by the worker and the UI thread; plain counters, so nothing the
// worker does can leave it locked.
struct JobProgress {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::stop_token stop;

  // What the work hands the library doing it: steps fill the counters, and
  // the stop token stops it. Lives no longer than this record.
  base::Progress progress() {
    return base::Progress(
        [this](const base::ProgressStep& step) {
          total.store(step.total);
          done.store(step.done);
        },
        stop);
  }
};

struct JobSpec {
  std::string name;    // what ui.state's "progress" reports ("combine")
  std::string thread;  // the worker's name ("vellarin-combine")
  std::string slot;    // at most one running job per slot
  std::string busy;    // English: the refusal while the slot is taken
  // The notice while it runs, from (done, total); null: none. Shown when
  // its text changes.
  std::function<std::string(std::uint64_t done, std::uint64_t total)> progress;
  // Set: the result is dropped when that document changed meanwhile.
  std::optional<DocStamp> stamp;
  std::string changed;  // English; the inbox's text when empty
  // The error a worker that threw delivers; empty: "an internal error
  // stopped it ({m})".
  std::string failed;
  // Work the user did not ask for (a folder rescan): no card, no progress
  // in ui.state, not what cancel stops.
  bool background = false;
};

// The running job ui.state reports.
struct JobState {
  std::string name;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::string message;    // its progress text now, empty when it has none
  bool stopping = false;  // asked to stop, still running
};

class Jobs {
 public:
  explicit Jobs(Inbox& inbox) : inbox_(inbox) {}
  ~Jobs();
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  // `work` runs on the worker; `done` on the UI thread as the inbox drains,
  // with the error "an internal error stopped it ({m})" when work threw.
  // The busy text (translated) when the slot is taken.
  template <class R>
  base::Status<std::string> start(JobSpec spec, std::function<base::Result<R, std::string>(JobProgress&)> work,
                                  std::function<void(Ctx&, base::Result<R, std::string>)> done) {
    auto shared_done = std::make_shared<decltype(done)>(std::move(done));
    const auto deliver = [shared_done](base::Result<R, std::string> result) {
      auto held = std::make_shared<base::Result<R, std::string>>(std::move(result));
      return std::function<void(Ctx&)>([shared_done, held](Ctx& ctx) { (*shared_done)(ctx, std::move(*held)); });
    };
    return start_erased(
        std::move(spec), [work = std::move(work), deliver](JobProgress& progress) { return deliver(work(progress)); },
        [deliver](std::string message) { return deliver(base::err(std::move(message))); });
  }
  bool busy(std::string_view slot) const;
  // The oldest running job, none when idle.
  std::optional<JobState> running() const;
  // Asks the oldest running job to stop; it ends when it next looks.
  void cancel();
  // Once a frame: the progress notices, and a frame again soon while a job
  // runs so they move on.
  void frame(Ctx& ctx);
  // Tests: waits until every job has delivered (at most `seconds`);
  // whether they all did.
  bool settle(double seconds) const;

 private:
  using Use = std::function<void(Ctx&)>;
  struct Job;
  base::Status<std::string> start_erased(JobSpec spec, std::function<Use(JobProgress&)> work,
                                         std::function<Use(std::string)> failed);
  void finished(const Job* job);
  // The oldest job the user asked for; null when none runs.
  Job* first_shown() const;

  Inbox& inbox_;
  std::list<std::shared_ptr<Job>> jobs_;
  std::string last_progress_;
};

}  // namespace vl::desktop
