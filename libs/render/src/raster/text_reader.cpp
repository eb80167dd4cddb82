#include "render/raster/text_reader.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/parallel_chunks.hpp"
#include "base/usable_cores.hpp"

namespace vl::render::raster {

namespace {

// Fewer pages than this a worker are read on the caller's thread alone: a
// thread's start and its own font loading would cost more than it saves.
constexpr std::size_t kPagesPerWorker = 4;

PageImage read_text(Renderer& renderer, std::uint64_t page, text::TextOrder order) {
  return renderer.render(
      {.page = page, .tag = 0, .region = std::nullopt, .scale = 1.0f, .text_only = true, .text_order = order});
}

}  // namespace

TextReader::TextReader(Renderer& first, unsigned max_workers, text::TextOrder order)
    : first_(first),
      max_workers_(max_workers != 0 ? max_workers : std::clamp(base::usable_cores(), 1u, kMaxTextWorkers)),
      order_(order) {}

std::vector<PageImage> TextReader::read(std::span<const std::uint64_t> pages, const base::Progress& progress) {
  const std::size_t workers = std::clamp<std::size_t>(pages.size() / kPagesPerWorker, 1, max_workers_);
  std::vector<PageImage> out(pages.size());
  std::mutex reported;
  std::size_t done = 0;
  const auto one_read = [&] {
    if (!progress.listened()) return;
    const std::lock_guard lock(reported);
    progress.step(++done, pages.size());
  };
  if (workers == 1) {
    for (std::size_t i = 0; i < pages.size() && !progress.stop_requested(); ++i) {
      out[i] = read_text(first_, pages[i], order_);
      one_read();
    }
    return out;
  }
  while (siblings_.size() + 1 < workers) siblings_.push_back(std::make_unique<Renderer>(first_.sibling()));
  // Pages are taken from a shared counter, so that slow pages do not hold
  // up a fixed share; each worker has its own renderer.
  std::atomic<std::size_t> next{0};
  base::for_each_chunk(workers, static_cast<unsigned>(workers), [&](std::size_t w) {
    Renderer& renderer = w == 0 ? first_ : *siblings_[w - 1];
    while (!progress.stop_requested()) {
      const std::size_t at = next.fetch_add(1, std::memory_order_relaxed);
      if (at >= pages.size()) break;
      out[at] = read_text(renderer, pages[at], order_);
      one_read();
    }
  });
  return out;
}

}  // namespace vl::render::raster
