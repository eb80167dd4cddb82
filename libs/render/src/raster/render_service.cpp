/*
 * Runs a pool of render threads over one document and hands their answers to a caller that polls.
 * submit replaces the queue's wanted list and wakes the workers; poll enforces the time limits,
 * then takes an answer. The service and its workers meet in WorkerShared, where a worker's index
 * addresses both its registry slot and its abandoned flag. When no thread could be started, poll
 * renders on the caller's thread instead. Closing happens once, from shutdown or the destructor,
 * and does not wait for the threads.
 */
#include "render/raster/render_service.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include "base/log.hpp"
#include "base/thread_name.hpp"
#include "raster/answers.hpp"
#include "raster/wake_channel.hpp"
#include "raster/work_queue.hpp"
#include "raster/worker_loop.hpp"
#include "raster/worker_shared.hpp"
#include "render/raster/renderer.hpp"

namespace vl::render::raster {

namespace {

constexpr const char* kLogTarget = "vellarin_render::raster";

std::thread start_std_thread(std::size_t, std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

// Assigning over a std::thread that is still joinable ends the process, so the old thread is
// detached first.
WorkerHandle& WorkerHandle::operator=(WorkerHandle&& other) {
  if (thread_.joinable()) thread_.detach();
  thread_ = std::move(other.thread_);
  finished_ = std::move(other.finished_);
  return *this;
}

// Detaches instead of joining, so that dropping a handle does not block on a worker still inside a
// job.
WorkerHandle::~WorkerHandle() {
  if (thread_.joinable()) thread_.detach();
}

void WorkerHandle::join() {
  if (thread_.joinable()) thread_.join();
}

std::size_t prune_finished(std::vector<WorkerHandle>& handles) {
  std::erase_if(handles, [](const WorkerHandle& h) { return h.finished(); });
  return handles.size();
}

// Takes the handles over and returns how many had not finished by the deadline; those are detached
// when the vector goes. A limit of zero still makes one full pass.
std::size_t join_within(std::vector<WorkerHandle> handles, std::chrono::milliseconds limit) {
  // The finished flags have no wake-up of their own; a short poll is enough
  // for a wait made once, when the owner goes.
  constexpr auto kPoll = std::chrono::milliseconds(2);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (WorkerHandle& handle : handles) {
      if (handle.finished()) handle.join();
    }
    if (prune_finished(handles) == 0 || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPoll);
  }
  return handles.size();
}

RenderService::RenderService(DocumentBytes bytes, std::size_t workers, RenderOptions options, ServiceSetup setup,
                             std::shared_ptr<const interp::Document> parsed)
    : bytes_(std::move(bytes)),
      options_(std::move(options)),
      setup_(std::move(setup)),
      queue_(std::make_shared<work_queue::WorkQueue>()),
      shared_(std::make_shared<WorkerShared>()) {
  shared_->queue = queue_;
  shared_->band_pixels = setup_.band_pixels;
  shared_->band_workers = workers;
  // adopt may return null, which prime ignores; the first worker that needs the parse then makes
  // it.
  if (parsed) shared_->parse.prime(setup_.jobs->adopt(std::move(parsed)));
  if (!setup_.start_thread) setup_.start_thread = start_std_thread;
  // Zero workers still starts one thread, while band_workers keeps the zero it was given.
  const std::size_t count = std::max<std::size_t>(workers, 1);
  // Allows one replacement for each initial worker. The spawns below do not draw on it;
  // check_time_limits does.
  replacement_budget_ = count;
  for (std::size_t i = 0; i < count; ++i) spawn_worker();
  std::lock_guard lock(handles_mutex_);
  // Reached with no handles when every start failed.
  if (handles_.empty()) inline_renderer_ = std::make_unique<Renderer>(bytes_, options_, setup_.jobs, setup_.time_limit);
}

RenderService::~RenderService() { close(); }

// Reserves the worker's slots, starts its thread, then registers its wake channel and handle.
// False means the thread did not start; its slots stay, so later indices do not shift.
bool RenderService::spawn_worker() {
  const Flag abandoned = std::make_shared<std::atomic<bool>>(false);
  std::size_t index;
  {
    // Both locks are held so that the two lists grow together. check_time_limits takes them in the
    // same order, which keeps the two from deadlocking.
    std::lock_guard registry(shared_->registry_mutex);
    shared_->registry.emplace_back();
    std::lock_guard flags(shared_->abandoned_mutex);
    shared_->abandoned.push_back(abandoned);
    index = shared_->registry.size() - 1;
  }
  const auto wake = std::make_shared<WakeChannel>();
  const auto finished = std::make_shared<std::atomic<bool>>(false);
  const std::string name = "vellarin-render-" + std::to_string(index);
  WorkerStart start{index, shared_, options_, wake, bytes_, abandoned, setup_.jobs};
  // The body captures everything by value, so a detached thread can go on after the service is
  // destroyed.
  auto body = [start = std::move(start), finished, name] {
    base::set_thread_name(name);
    // An exception leaving a thread's function would end the process, so it is logged here and the
    // worker counts as finished.
    try {
      worker_loop(start);
    } catch (...) {
      VL_LOG(Error, kLogTarget, name << " stopped: " << failure_message(std::current_exception()));
    }
    finished->store(true, std::memory_order_release);
  };
  std::thread thread;
  try {
    thread = setup_.start_thread(index, std::move(body));
  } catch (const std::exception& e) {
    VL_LOG(Error, kLogTarget, "could not spawn render worker " << index << ": " << e.what());
    return false;
  }
  {
    std::lock_guard lock(shared_->wake_mutex);
    shared_->wake.push_back(wake);
  }
  std::lock_guard lock(handles_mutex_);
  handles_.emplace_back(std::move(thread), finished);
  return true;
}

void RenderService::wake_workers() { shared_->wake_all(); }

void RenderService::submit(std::vector<RenderRequest> requests) {
  const std::vector<RenderRequest> cancelled = queue_->submit(std::move(requests));
  // Jobs already running for requests that left the list are passed on for cancelling; the queue
  // itself only stops handing requests out.
  shared_->cancel_superseded(cancelled);
  wake_workers();
}

void RenderService::set_ready_hook(std::function<void()> hook) { queue_->set_ready_hook(std::move(hook)); }

std::optional<PageImage> RenderService::poll() {
  // Without threads, each poll renders at most one request, start to end, before it returns.
  if (inline_renderer_) {
    const std::optional<RenderRequest> request = queue_->pop();
    if (!request) return std::nullopt;
    PageImage answer;
    {
      std::lock_guard lock(inline_mutex_);
      answer = inline_renderer_->render(*request);
    }
    queue_->finish(*request);
    return answer;
  }
  check_time_limits();
  std::optional<PageImage> answer = queue_->take_answer();
  // Taking an answer may have made room, and pop hands out nothing while the store is full, so the
  // workers are told to look again.
  wake_workers();
  if (!answer) return all_workers_timed_out();
  return answer;
}

std::size_t RenderService::running_workers() const {
  std::lock_guard lock(handles_mutex_);
  return static_cast<std::size_t>(
      std::count_if(handles_.begin(), handles_.end(), [](const WorkerHandle& h) { return !h.finished(); }));
}

void RenderService::disable_replacements() {
  std::lock_guard lock(budget_mutex_);
  replacement_budget_ = 0;
}

std::vector<WorkerLoad> RenderService::worker_loads() const {
  std::vector<WorkerLoad> loads;
  {
    std::lock_guard lock(shared_->load_mutex);
    loads = shared_->loads;
  }
  std::lock_guard lock(shared_->registry_mutex);
  // loads can be shorter than the registry; the missing workers get default entries.
  loads.resize(std::max(loads.size(), shared_->registry.size()));
  return loads;
}

std::vector<WorkerHandle> RenderService::shutdown() {
  std::vector<WorkerHandle> handles;
  {
    std::lock_guard lock(handles_mutex_);
    // The handles leave before close, so the caller can pass them to join_within.
    handles = std::move(handles_);
    handles_.clear();
  }
  close();
  return handles;
}

void RenderService::close() {
  // The destructor calls this again after shutdown; the flag makes that a no-op.
  if (closed_) return;
  closed_ = true;
  {
    std::lock_guard lock(shared_->registry_mutex);
    // Running jobs are cancelled and the abandoned flags raised before the queue and channels
    // close, so a worker that wakes from its wait finds its flag already set.
    for (const std::optional<ActiveJob>& job : shared_->registry) {
      if (job) cancel_job(*job);
    }
  }
  {
    std::lock_guard lock(shared_->abandoned_mutex);
    for (const Flag& flag : shared_->abandoned) flag->store(true, std::memory_order_release);
  }
  queue_->close();
  std::lock_guard lock(shared_->wake_mutex);
  for (const auto& channel : shared_->wake) channel->close();
  shared_->wake.clear();
}

}  // namespace vl::render::raster
