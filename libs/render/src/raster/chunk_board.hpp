// Chunks of a page's work (an image's rows) that the worker drawing it
// offers to the others: a worker between jobs joins them before it takes
// a band or a request of its own, so that one heavy page does not keep
// the rest waiting at the end of a run.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "base/parallel_chunks.hpp"

namespace vl::render::raster {

class ChunkBoard {
 public:
  void post(std::shared_ptr<base::ChunkWork> work);
  void withdraw(const base::ChunkWork& work);
  // The oldest work with a chunk left; null when there is none.
  std::shared_ptr<base::ChunkWork> take();

 private:
  std::mutex mutex_;
  std::deque<std::shared_ptr<base::ChunkWork>> open_;
};

}  // namespace vl::render::raster
