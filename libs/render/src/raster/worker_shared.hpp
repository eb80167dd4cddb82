// What a render service shares with its workers: the queue, the shared
// parse, the registry of running jobs (one slot per worker ever started),
// the skip list, the workers' abandoned flags and wake-up channels, the
// bands of large pages and what each worker did.
//
// Thread-safety: each part under its own lock. When both are held, the
// registry lock is taken before the abandoned-flags lock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/parallel_chunks.hpp"
#include "raster/offer_board.hpp"
#include "raster/page_bands.hpp"
#include "raster/shared_parse.hpp"
#include "raster/wake_channel.hpp"
#include "raster/work_queue.hpp"
#include "render/raster/render_request.hpp"
#include "render/raster/render_service.hpp"

namespace vl::render::raster {

using Clock = std::chrono::steady_clock;
using Flag = std::shared_ptr<std::atomic<bool>>;

enum class JobPhase : std::uint8_t {
  Preparing = 0,  // waiting for or making a parse: not timed
  Shared = 1,     // running on the shared parse
  Own = 2,        // running on the worker's own parse
};

// The registry entry of a busy worker.
struct ActiveJob {
  RenderRequest request;
  Clock::time_point started;  // when the current phase began
  Flag cancel;                // set when the request is dropped or the job abandoned
  Flag deliver;               // cleared at the same moments; the answer's token
  JobPhase phase = JobPhase::Preparing;
  // A band of a page another worker took: that worker answers for the page.
  bool band = false;
};

struct WorkerShared {
  std::shared_ptr<work_queue::WorkQueue> queue;
  SharedParse parse;

  std::mutex registry_mutex;
  std::vector<std::optional<ActiveJob>> registry;

  std::mutex skip_mutex;
  std::set<std::pair<std::uint64_t, bool>> skipped;  // (page, text only)

  std::mutex abandoned_mutex;
  std::vector<Flag> abandoned;

  std::mutex wake_mutex;
  std::vector<std::shared_ptr<WakeChannel>> wake;

  // Set before the first worker starts: a page of at least twice
  // band_pixels pixels is drawn in at most band_workers bands; fewer than
  // two: pages are drawn whole.
  std::uint64_t band_pixels = 0;
  std::size_t band_workers = 0;
  OfferBoard<BandSet> bands;
  OfferBoard<base::ChunkWork> chunks;

  std::mutex load_mutex;
  std::vector<WorkerLoad> loads;  // by worker

  bool is_skipped(const RenderRequest& request);
  void skip(const RenderRequest& request);

  // Fills the worker's slot.
  void start_job(std::size_t worker, ActiveJob job);
  // When the slot holds a job: sets its phase (restarting its clock when
  // the phase changed) and answers true; false when the slot is empty.
  bool set_phase(std::size_t worker, JobPhase phase);
  // Empties the slot; true (abandoned) when it was already empty.
  bool finish_slot(std::size_t worker);
  // Whether no worker holds a job.
  bool all_idle();
  // Signals every worker's wake-up channel.
  void wake_all();
  // Adds to what the worker did.
  void add_load(std::size_t worker, std::uint64_t requests, std::uint64_t bands, Clock::duration busy);
  // Cancels every running job whose request is listed.
  void cancel_superseded(const std::vector<RenderRequest>& requests);
};

inline void cancel_job(const ActiveJob& job) {
  job.cancel->store(true, std::memory_order_release);
  job.deliver->store(false, std::memory_order_release);
}

}  // namespace vl::render::raster
