#include "raster/chunk_board.hpp"

namespace vl::render::raster {

void ChunkBoard::post(std::shared_ptr<base::ChunkWork> work) {
  const std::lock_guard lock(mutex_);
  open_.push_back(std::move(work));
}

void ChunkBoard::withdraw(const base::ChunkWork& work) {
  const std::lock_guard lock(mutex_);
  std::erase_if(open_, [&](const std::shared_ptr<base::ChunkWork>& open) { return open.get() == &work; });
}

std::shared_ptr<base::ChunkWork> ChunkBoard::take() {
  const std::lock_guard lock(mutex_);
  while (!open_.empty()) {
    if (open_.front()->open()) return open_.front();
    // Every chunk is claimed: the work leaves the board before its owner
    // withdraws it.
    open_.pop_front();
  }
  return nullptr;
}

}  // namespace vl::render::raster
