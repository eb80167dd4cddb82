/*
 * Draws page thumbnails on background render services and keeps the uploaded textures in a cache.
 * Each update() drops what no longer fits its source, collects finished pages, then starts jobs
 * for the requests filed since the last call. A service carries one job at a time; afterwards it
 * waits in idle_ for another page of the same document, or goes to retiring_ until its workers
 * have ended. All three lists count towards the limit on live services.
 */
#include "desktop/models/combine_thumbnail_service.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace vl::desktop::combine_grid {
namespace {

// Previews first, then the cards on screen, otherwise as filed.
int rank(const ThumbnailRequest& request) {
  if (request.key == kPreviewKey) return 0;
  return request.on_screen ? 1 : 2;
}

// An entry without a source matches nothing, so its textures, jobs and requests all fall away.
bool matches(const std::optional<SourceStamp>& source, const ThumbnailVersion& version) {
  return source && source->document == version.document && source->stamp == version.stamp;
}

}  // namespace

CombineThumbnails::~CombineThumbnails() {
  // Moves the services of jobs_ and idle_ into retiring_, which leaves one list to wait for.
  reset();
  // Cancelled workers leave within the page they are on: wait a little for
  // them, so that none outlives what it reads, but never on a page that
  // does not end.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!retiring_.empty() && std::chrono::steady_clock::now() < until) {
    std::erase_if(retiring_, [](auto& workers) { return render::raster::prune_finished(workers) == 0; });
    if (!retiring_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

ThumbnailState CombineThumbnails::status(const ThumbnailKey& key) const {
  const bool running = std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.request.key == key; });
  return cache_.status(key, running);
}

void CombineThumbnails::retire(Service service) {
  if (!service) return;
  // The handles outlive the service, which is destroyed when this method returns, so its remaining
  // workers can still be counted and waited for.
  std::vector<render::raster::WorkerHandle> workers = service->shutdown();
  if (!workers.empty()) retiring_.push_back(std::move(workers));
}

std::size_t CombineThumbnails::live_services() {
  std::erase_if(retiring_, [](auto& workers) { return render::raster::prune_finished(workers) == 0; });
  // Retiring services count too, because their workers are still running.
  return jobs_.size() + idle_.size() + retiring_.size();
}

void CombineThumbnails::submit(Service service, ThumbnailRequest request) {
  // The number goes along as the render tag, so collect() can tell this job's answer from one left
  // over on a reused service.
  const std::uint64_t sequence = ++sequence_;
  service->submit({render::raster::RenderRequest{request.version.page, sequence, std::nullopt, request.scale}});
  jobs_.push_back(Job{std::move(service), std::move(request), sequence});
}

void CombineThumbnails::collect(const Upload& upload, std::uint32_t max_texture_side, double now,
                                ThumbnailFrame& frame) {
  IntakeBudget budget;
  // The index moves on only past jobs still running; erasing a finished one brings the next job to
  // the same index. A spent budget leaves the rest for a later frame.
  for (std::size_t index = 0; index < jobs_.size() && budget.more();) {
    Job& job = jobs_[index];
    std::optional<render::raster::PageImage> answer = job.service->poll();
    if (answer && answer->request.tag != job.sequence) answer.reset();
    // No answer while a worker runs means asking again next frame. No answer and no worker left is
    // stored as a failure below.
    if (!answer && job.service->running_workers() > 0) {
      ++index;
      continue;
    }
    const ThumbnailKey key = job.request.key;
    const std::uint32_t limit =
        std::min(max_texture_side, key == kPreviewKey ? kPreviewTextureLimit : kCardTextureLimit);
    bool rendered = false;
    if (!answer) {
      cache_.store_failure(key, job.request.version, "the page wasn't drawn");
    } else if (!answer->ok()) {
      cache_.store_failure(key, job.request.version, *answer->error);
    } else if (auto problem = texture_problem(answer->width, answer->height, limit, answer->pixels.size())) {
      cache_.store_failure(key, job.request.version, *problem);
    } else if (const std::uint64_t texture = upload(answer->width, answer->height, answer->pixels)) {
      const canvas::Texture made{texture, answer->width, answer->height};
      cache_.store(key, job.request.version, made);
      budget.take(made.bytes());
      rendered = true;
    } else {
      cache_.store_failure(key, job.request.version, "the thumbnail couldn't be uploaded");
    }
    if (!rendered) budget.take(0);
    // job refers into jobs_, so the service and the source are taken out before the erase makes
    // that reference invalid.
    Service service = std::move(job.service);
    const SourceStamp source{job.request.version.document, job.request.version.stamp};
    jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(index));
    if (keeps_service(rendered, 0, idle_.size())) {
      idle_.push_back(Idle{std::move(service), source, now});
    } else {
      retire(std::move(service));
    }
  }
  frame.collected = budget.results();
}

ThumbnailFrame CombineThumbnails::update(double now, const SourceLookup& lookup, const Upload& upload,
                                         std::uint32_t max_texture_side, const std::shared_ptr<shell::Waker>& wake) {
  ThumbnailFrame frame;
  cache_.keep([&](const ThumbnailKey& key, const ThumbnailVersion& version) { return matches(lookup(key), version); });
  // Outdated jobs go before collect(), so a page of a changed document is never uploaded or
  // stored.
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    if (matches(lookup(job->request.key), job->request.version)) {
      ++job;
      continue;
    }
    retire(std::move(job->service));
    job = jobs_.erase(job);
  }
  for (auto idle = idle_.begin(); idle != idle_.end();) {
    if (!idle_expired(now, idle->since)) {
      ++idle;
      continue;
    }
    retire(std::move(idle->service));
    idle = idle_.erase(idle);
  }
  collect(upload, max_texture_side, now, frame);

  // Requests last for one update. One that isn't started below is gone and has to be filed again.
  std::vector<ThumbnailRequest> requests = std::exchange(requests_, {});
  // The stable sort keeps the filing order among requests of equal rank.
  std::stable_sort(requests.begin(), requests.end(),
                   [](const ThumbnailRequest& a, const ThumbnailRequest& b) { return rank(a) < rank(b); });
  std::size_t outstanding = live_services();
  bool waiting = false;
  for (ThumbnailRequest& request : requests) {
    if (!matches(lookup(request.key), request.version) || !request.source) continue;
    // jobs_ already holds what this loop has submitted, so a key filed twice starts one job.
    const bool running =
        std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.request.key == request.key; });
    if (running || cache_.holds(request.key, request.version)) continue;
    const auto reusable = std::find_if(idle_.begin(), idle_.end(), [&](const Idle& idle) {
      return idle.source.document == request.version.document && idle.source.stamp == request.version.stamp;
    });
    // Moving a service from idle_ to jobs_ leaves the number of live services as it was, so reuse
    // is allowed at the limit and outstanding isn't raised.
    if (reusable != idle_.end()) {
      Service service = std::move(reusable->service);
      idle_.erase(reusable);
      submit(std::move(service), std::move(request));
      continue;
    }
    // A retired service still counts until its workers end, so nothing new starts in this frame.
    // Leaving the loop also keeps requests of lower rank from overtaking this one.
    if (outstanding >= kMaxJobs) {
      // The longest idle service makes room for a later frame.
      const auto oldest =
          std::min_element(idle_.begin(), idle_.end(), [](const Idle& a, const Idle& b) { return a.since < b.since; });
      if (oldest != idle_.end()) {
        retire(std::move(oldest->service));
        idle_.erase(oldest);
      }
      waiting = true;
      break;
    }
    render::RenderOptions options;
    options.password = request.password;
    // Made before the request moves into the job.
    Service service = std::make_unique<render::raster::RenderService>(request.source, 1, std::move(options));
    // The hook holds its own shared pointer, so the waker lives as long as the hook does.
    if (wake) service->set_ready_hook([wake] { wake->wake(); });
    submit(std::move(service), std::move(request));
    ++outstanding;
  }
  cache_.evict();
  // The shortest delay that applies wins: at once after collecting, since more may be ready, about
  // 60 times a second while jobs run, and ten times a second while a request waits for room. With
  // only idle services left, one late repaint lets update() retire them.
  if (frame.collected > 0) {
    frame.repaint_after = 0;
  } else if (!jobs_.empty()) {
    frame.repaint_after = 0.016;
  } else if (waiting) {
    frame.repaint_after = 0.1;
  } else if (!idle_.empty()) {
    frame.repaint_after = kIdleLifetime;
  }
  cache_.next_frame();
  return frame;
}

// Doesn't wait for workers; they stay in retiring_ until live_services() or the destructor finds
// them finished.
void CombineThumbnails::reset() {
  cache_.clear();
  requests_.clear();
  for (Job& job : jobs_) retire(std::move(job.service));
  jobs_.clear();
  for (Idle& idle : idle_) retire(std::move(idle.service));
  idle_.clear();
}

}  // namespace vl::desktop::combine_grid
