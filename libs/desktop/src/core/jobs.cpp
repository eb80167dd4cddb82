/*
 * Runs each job on a thread of its own and brings its outcome back through inbox_. start_erased
 * refuses a slot that is taken; otherwise the worker turns work, or failed when work throws, into
 * the Use it posts, along with a callback to finished that drops the job. The worker leaves jobs_
 * alone, as no lock guards it. Progress and cancelling concern only the first job that is not in
 * the background.
 */
#include "desktop/core/jobs.hpp"

#include <chrono>
#include <exception>
#include <system_error>
#include <utility>

#include "base/thread_name.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {
namespace {

// While a job runs, its progress notice is looked at again this often.
constexpr double kProgressSeconds = 0.2;

std::string internal_error(std::string_view message) {
  return "an internal error stopped it (" + std::string(message) + ")";
}

}  // namespace

// The thread comes last so that it is destroyed, and so joined, first, while the fields its worker
// uses still exist.
struct Jobs::Job {
  JobSpec spec;
  std::shared_ptr<JobProgress> progress = std::make_shared<JobProgress>();
  std::atomic<bool> delivered{false};
  std::jthread thread;
};

// Asking all of them first lets the workers wind down together; clearing alone would ask each only
// as its turn to be joined came.
Jobs::~Jobs() {
  // Each worker is told to stop and joined as its jthread goes; what they
  // post after that is never used.
  for (const auto& job : jobs_) job->thread.request_stop();
  jobs_.clear();
}

base::Status<std::string> Jobs::start_erased(JobSpec spec, std::function<Use(JobProgress&)> work,
                                             std::function<Use(std::string)> failed) {
  if (busy(spec.slot)) return base::err(std::string(i18n::tr(spec.busy)));
  auto job = std::make_shared<Job>();
  job->spec = std::move(spec);
  Job* raw = job.get();
  Delivery delivery{job->spec.stamp, job->spec.changed, nullptr, [this, raw] { finished(raw); }};
  try {
    job->thread = std::jthread([raw, work = std::move(work), failed = std::move(failed), delivery = std::move(delivery),
                                this](std::stop_token stop) mutable {
      base::set_thread_name(raw->spec.thread);
      // Set before work starts, so that work can see a cancel through its progress.
      raw->progress->stop = stop;
      try {
        delivery.use = work(*raw->progress);
      } catch (const std::exception& e) {
        delivery.use = failed(raw->spec.failed.empty() ? internal_error(e.what()) : raw->spec.failed);
      } catch (...) {
        delivery.use = failed(raw->spec.failed.empty() ? internal_error("unknown") : raw->spec.failed);
      }
      inbox_.post(std::move(delivery));
      // Set after the post, so whoever sees it true knows the delivery is already in the inbox.
      raw->delivered = true;
    });
  } catch (const std::system_error& e) {
    // The job was not yet in jobs_, so its slot stays free.
    return base::err(internal_error(e.what()));
  }
  jobs_.push_back(std::move(job));
  return base::ok_status<std::string>();
}

void Jobs::finished(const Job* job) {
  // Destroying the job joins its thread, so a worker still between its post and setting delivered
  // does not lose the job under it.
  std::erase_if(jobs_, [job](const std::shared_ptr<Job>& running) { return running.get() == job; });
}

// A slot stays taken until finished removes its job, even when the worker has already posted.
bool Jobs::busy(std::string_view slot) const {
  for (const auto& job : jobs_) {
    if (job->spec.slot == slot) return true;
  }
  return false;
}

Jobs::Job* Jobs::first_shown() const {
  for (const auto& job : jobs_) {
    if (!job->spec.background) return job.get();
  }
  return nullptr;
}

std::optional<JobState> Jobs::running() const {
  const Job* shown = first_shown();
  if (!shown) return std::nullopt;
  const Job& job = *shown;
  const std::uint64_t done = job.progress->done.load(), total = job.progress->total.load();
  return JobState{job.spec.name, done, total, job.spec.progress ? job.spec.progress(done, total) : std::string(),
                  job.thread.get_stop_token().stop_requested()};
}

// Only asks: the job stays listed until its work returns and its delivery is handled.
void Jobs::cancel() {
  if (Job* job = first_shown()) job->thread.request_stop();
}

void Jobs::frame(Ctx& ctx) {
  const Job* shown = first_shown();
  if (!shown) {
    // A job's progress is no news once it ended: its last line goes with
    // it rather than outlasting what the job's end showed.
    if (!last_progress_.empty()) ctx.notices().withdraw(std::exchange(last_progress_, {}));
    return;
  }
  const Job& job = *shown;
  // Once asked to stop, the card says so and the count is no news.
  if (job.spec.progress && !job.thread.get_stop_token().stop_requested()) {
    std::string text = job.spec.progress(job.progress->done.load(), job.progress->total.load());
    if (!text.empty() && text != last_progress_) ctx.notices().show(text);
    last_progress_ = std::move(text);
  }
  if (shell::Context* window = ctx.window()) window->request_repaint_after(kProgressSeconds);
}

// All jobs share one deadline. True means that each has posted its delivery, not that the delivery
// has been used.
bool Jobs::settle(double seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (const auto& job : jobs_) {
    while (!job->delivered) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

}  // namespace vl::desktop
