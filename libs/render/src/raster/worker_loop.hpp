// The body of one render worker thread: take a request, get a parse (the
// shared one, or the worker's own once the shared one is retired), run the
// job with the worker's own scratch, hand the answer in. Ends when the
// service is gone, or when it finds its job was abandoned.
#pragma once

#include <cstddef>
#include <memory>

#include "raster/wake_channel.hpp"
#include "raster/worker_shared.hpp"
#include "render/raster/page_jobs.hpp"

namespace vl::render::raster {

struct WorkerStart {
  std::size_t index = 0;
  std::shared_ptr<WorkerShared> shared;
  RenderOptions options;
  std::shared_ptr<WakeChannel> wake;
  DocumentBytes bytes;
  Flag abandoned;
  std::shared_ptr<const PageJobs> jobs;
};

void worker_loop(const WorkerStart& start);

}  // namespace vl::render::raster
