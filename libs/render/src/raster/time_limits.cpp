// The time limit of a pool service's jobs, checked on the caller's thread at
// every poll: an overdue job is answered (or run again once on a fresh
// parse when it ran on the shared one), its worker abandoned and replaced.
#include <limits>

#include "raster/answers.hpp"
#include "raster/work_queue.hpp"
#include "raster/worker_shared.hpp"
#include "render/raster/render_service.hpp"

namespace vl::render::raster {

void RenderService::check_time_limits() {
  std::vector<ActiveJob> overdue;
  {
    const Clock::time_point now = Clock::now();
    std::lock_guard registry(shared_->registry_mutex);
    std::lock_guard flags(shared_->abandoned_mutex);
    for (std::size_t i = 0; i < shared_->registry.size(); ++i) {
      std::optional<ActiveJob>& slot = shared_->registry[i];
      if (!slot || slot->phase == JobPhase::Preparing || now - slot->started <= setup_.time_limit) continue;
      ActiveJob job = std::move(*slot);
      slot.reset();
      cancel_job(job);
      if (i < shared_->abandoned.size()) shared_->abandoned[i]->store(true, std::memory_order_release);
      overdue.push_back(std::move(job));
    }
  }
  if (overdue.empty()) return;
  {
    std::lock_guard lock(timed_out_mutex_);
    timed_out_ = overdue.size() > std::numeric_limits<std::size_t>::max() - timed_out_
                     ? std::numeric_limits<std::size_t>::max()
                     : timed_out_ + overdue.size();
  }
  for (const ActiveJob& job : overdue) {
    shared_->parse.retire();
    if (job.band) {
      // The worker that took the band's page answers for it: its own job,
      // begun first, is overdue as well.
    } else if (job.phase == JobPhase::Shared) {
      // Once more, on a parse of its own.
      queue_->requeue(job.request);
    } else {
      shared_->skip(job.request);
      queue_->store_unchecked(failure_answer(job.request, message::took_too_long(job.request, setup_.time_limit)));
    }
    std::lock_guard lock(budget_mutex_);
    if (replacement_budget_ > 0 && spawn_worker()) --replacement_budget_;
  }
}

std::optional<PageImage> RenderService::all_workers_timed_out() {
  std::size_t started;
  {
    std::lock_guard lock(handles_mutex_);
    started = handles_.size();
  }
  if (started == 0) return std::nullopt;
  {
    std::lock_guard lock(timed_out_mutex_);
    if (timed_out_ < started) return std::nullopt;
  }
  const std::optional<RenderRequest> request = queue_->pop();
  if (!request) return std::nullopt;
  queue_->finish(*request);
  return failure_answer(*request, message::kAllWorkersTimedOut);
}

}  // namespace vl::render::raster
