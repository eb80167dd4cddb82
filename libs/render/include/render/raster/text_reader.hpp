// render::raster::TextReader: the text of many pages, read on several
// threads when there are enough pages to share. The first renderer is the
// caller's; the others are its siblings over the same parse, each with its
// own scratch, and are kept from one read to the next so that the fonts a
// thread loaded serve its later pages too.
//
// Thread-safety: one thread at a time calls read, which runs the renderers
// on up to max_workers threads (the caller's among them) and returns once
// they are done. Its progress sink is called from those threads, one call
// at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/progress.hpp"
#include "render/raster/page_image.hpp"
#include "render/raster/renderer.hpp"

namespace vl::render::raster {

// Each worker keeps the fonts it loaded, so more threads than this cost
// memory for little.
inline constexpr unsigned kMaxTextWorkers = 8;

class TextReader {
 public:
  // max_workers 0: one per hardware thread, at most kMaxTextWorkers.
  explicit TextReader(Renderer& first, unsigned max_workers = 0, text::TextOrder order = text::TextOrder::Reading);

  // The text answers of pages, in their order. Each page read is a step of
  // the progress; once it asks to stop no further page is begun, and the
  // pages not read are answered with neither text nor error.
  std::vector<PageImage> read(std::span<const std::uint64_t> pages, const base::Progress& progress = {});

 private:
  Renderer& first_;
  unsigned max_workers_;
  text::TextOrder order_;
  std::vector<std::unique_ptr<Renderer>> siblings_;
};

}  // namespace vl::render::raster
