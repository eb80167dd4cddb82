// render::raster::RenderService: renders the pages of one open document in
// the background for an interactive view. The caller hands it, whenever its
// wish list changes, every request it currently wants in priority order, and
// polls for answers, which come in the order of that list as far as they
// are ready. Workers ("vellarin-render-{i}") share one parse until a crash
// or an abandoned job retires it. A large page is drawn in row bands that
// any free worker may take, its image the same bytes as when drawn whole;
// a page with content whose pixels depend on where a band starts
// (patterns, shadings, images not drawn at their own size on whole
// pixels) is drawn whole. A job over the time limit is answered at
// the next poll and its thread abandoned (never joined or waited for: it
// ends on its own when its job returns) and replaced while the
// replacement budget lasts. When no worker can be started, poll renders
// one request itself.
//
// Thread-safety: submit, poll and shutdown are called from one thread (the
// caller's); the workers share only the queue and the shared state.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "render/raster/page_image.hpp"
#include "render/raster/page_jobs.hpp"
#include "render/raster/render_request.hpp"
#include "render/render_options.hpp"

namespace vl::render::raster {

class Renderer;
struct WorkerShared;

namespace work_queue {
class WorkQueue;
}

// A worker thread's handle. Dropping it detaches the thread, which ends by
// itself.
class WorkerHandle {
 public:
  WorkerHandle(std::thread thread, std::shared_ptr<const std::atomic<bool>> finished)
      : thread_(std::move(thread)), finished_(std::move(finished)) {}
  WorkerHandle(WorkerHandle&&) = default;
  WorkerHandle& operator=(WorkerHandle&& other);
  ~WorkerHandle();

  // The thread has left its loop.
  bool finished() const { return finished_->load(std::memory_order_acquire); }
  // Waits for the thread; call it only on a thread of your own.
  void join();

 private:
  std::thread thread_;
  std::shared_ptr<const std::atomic<bool>> finished_;
};

// Drops the handles of finished threads; returns how many remain.
std::size_t prune_finished(std::vector<WorkerHandle>& handles);
// Joins the threads that finish within the limit and drops every handle;
// returns how many were still running and are left detached (a job that
// never returns must not keep its owner, or the process, from ending).
std::size_t join_within(std::vector<WorkerHandle> handles, std::chrono::milliseconds limit);

// Starts a worker thread running body; throws std::system_error when it
// cannot (as std::thread does).
using ThreadStarter = std::function<std::thread(std::size_t index, std::function<void()> body)>;

// A page of at least twice this many pixels is drawn in bands of about
// this many, at most one a worker, when the jobs can band it and fewer
// requests wait than there are workers. Each band reads the page's whole
// content: smaller bands cost more than they save.
inline constexpr std::uint64_t kBandPixels = std::uint64_t{1} << 20;

// What one worker did: the requests it answered, the bands of large pages
// it drew (of its own pages and of others'), and its time drawing them.
struct WorkerLoad {
  std::uint64_t requests = 0;
  std::uint64_t bands = 0;
  std::chrono::nanoseconds busy{0};
};

// How a service runs its jobs.
struct ServiceSetup {
  std::shared_ptr<const PageJobs> jobs = document_page_jobs();
  std::chrono::milliseconds time_limit = kJobTimeLimit;
  // Null: std::thread.
  ThreadStarter start_thread;
  // 0: pages are always drawn whole.
  std::uint64_t band_pixels = kBandPixels;
};

class RenderService {
 public:
  // With the document's own page jobs and the standard time limit.
  RenderService(DocumentBytes bytes, std::size_t workers, RenderOptions options)
      : RenderService(std::move(bytes), workers, std::move(options), ServiceSetup{}) {}
  // parsed: the content interpreter's parse of the same bytes with the
  // same password, when the caller made one already; the workers share it
  // instead of parsing first (when the jobs can adopt it).
  RenderService(DocumentBytes bytes, std::size_t workers, RenderOptions options, ServiceSetup setup,
                std::shared_ptr<const interp::Document> parsed = nullptr);
  RenderService(const RenderService&) = delete;
  RenderService& operator=(const RenderService&) = delete;
  // Cancels running jobs, abandons every worker, closes the queue; idle
  // workers end at once, busy ones when their job returns.
  ~RenderService();

  // Replaces the wanted list; running jobs no longer wanted are cancelled.
  void submit(std::vector<RenderRequest> requests);
  // At most one answer. A pool service never waits for rendering; an inline
  // service renders one request.
  std::optional<PageImage> poll();
  bool is_inline() const { return inline_renderer_ != nullptr; }
  // The handles of every worker ever started; the service is closed as
  // when dropped. The caller may join them on a thread of its own.
  std::vector<WorkerHandle> shutdown();
  // Worker threads that have not finished.
  std::size_t running_workers() const;
  // Called from a worker thread each time an answer becomes ready for
  // poll, so that an idle caller (a window that draws no frames of its own)
  // can wake up; it must not block or call back into the service.
  void set_ready_hook(std::function<void()> hook);
  // No replacement worker is started for abandoned ones from now on.
  void disable_replacements();
  // What each worker ever started did so far, by worker index (the index
  // answers carry).
  std::vector<WorkerLoad> worker_loads() const;

 private:
  bool spawn_worker();
  void wake_workers();
  void check_time_limits();
  std::optional<PageImage> all_workers_timed_out();
  void close();

  DocumentBytes bytes_;
  RenderOptions options_;
  ServiceSetup setup_;
  std::shared_ptr<work_queue::WorkQueue> queue_;
  std::shared_ptr<WorkerShared> shared_;

  std::unique_ptr<Renderer> inline_renderer_;
  std::mutex inline_mutex_;

  mutable std::mutex handles_mutex_;
  std::vector<WorkerHandle> handles_;
  std::mutex budget_mutex_;
  std::size_t replacement_budget_ = 0;
  std::mutex timed_out_mutex_;
  std::size_t timed_out_ = 0;
  bool closed_ = false;
};

}  // namespace vl::render::raster
