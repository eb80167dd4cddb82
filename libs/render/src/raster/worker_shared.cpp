/*
 * Keeps the records that workers and the code cancelling their jobs both touch. A worker fills its
 * registry slot with start_job, may move it through phases, and empties it with finish_slot; a
 * slot found empty tells it that the job was taken away. cancel_superseded only sets a job's flags
 * and leaves the slot to its worker.
 */
#include "raster/worker_shared.hpp"

#include <algorithm>

namespace vl::render::raster {

bool WorkerShared::is_skipped(const RenderRequest& request) {
  std::lock_guard lock(skip_mutex);
  return skipped.contains({request.page, request.text_only});
}

void WorkerShared::skip(const RenderRequest& request) {
  std::lock_guard lock(skip_mutex);
  skipped.insert({request.page, request.text_only});
}

void WorkerShared::start_job(std::size_t worker, ActiveJob job) {
  std::lock_guard lock(registry_mutex);
  // An index past the registry is ignored, so finish_slot later reports that job as abandoned.
  if (worker < registry.size()) registry[worker] = std::move(job);
}

bool WorkerShared::set_phase(std::size_t worker, JobPhase phase) {
  std::lock_guard lock(registry_mutex);
  if (worker >= registry.size() || !registry[worker]) return false;
  ActiveJob& job = *registry[worker];
  // Setting the same phase again leaves the start time alone, so a repeated call cannot extend a
  // job's time.
  if (job.phase != phase) {
    job.phase = phase;
    job.started = Clock::now();
  }
  return true;
}

bool WorkerShared::finish_slot(std::size_t worker) {
  std::lock_guard lock(registry_mutex);
  if (worker >= registry.size() || !registry[worker]) return true;
  registry[worker].reset();
  return false;
}

bool WorkerShared::all_idle() {
  std::lock_guard lock(registry_mutex);
  return std::none_of(registry.begin(), registry.end(),
                      [](const std::optional<ActiveJob>& job) { return job.has_value(); });
}

void WorkerShared::wake_all() {
  std::lock_guard lock(wake_mutex);
  for (const auto& channel : wake) channel->signal();
}

void WorkerShared::add_load(std::size_t worker, std::uint64_t requests, std::uint64_t bands, Clock::duration busy) {
  std::lock_guard lock(load_mutex);
  // Grows on demand: worker 3 reporting into an empty list makes four entries.
  if (worker >= loads.size()) loads.resize(worker + 1);
  WorkerLoad& load = loads[worker];
  load.requests += requests;
  load.bands += bands;
  load.busy += std::chrono::duration_cast<std::chrono::nanoseconds>(busy);
}

void WorkerShared::cancel_superseded(const std::vector<RenderRequest>& requests) {
  std::lock_guard lock(registry_mutex);
  for (const std::optional<ActiveJob>& job : registry) {
    if (job && std::find(requests.begin(), requests.end(), job->request) != requests.end()) cancel_job(*job);
  }
}

}  // namespace vl::render::raster
