/*
 * Keeps track of page images asked for but not yet answered. Requests carry the current tag, and
 * an answer is wanted only while an equal request is on the list.
 */
#include "desktop/models/asked_images.hpp"

#include <algorithm>
#include <utility>

namespace vl::desktop {

// True when the tag really changed; requests already listed keep their old tag.
bool AskedImages::retag(std::uint64_t tag) { return std::exchange(tag_, tag) != tag; }

void AskedImages::ask(std::uint64_t page, float scale) {
  render::raster::RenderRequest request;
  request.page = page;
  request.tag = tag_;
  request.scale = scale;
  asked_.push_back(request);
}

bool AskedImages::wants(const render::raster::RenderRequest& answered) const {
  return std::find(asked_.begin(), asked_.end(), answered) != asked_.end();
}

// Gives the scale of the page's earliest request, or 0 if there was none, and drops all its
// requests, whatever their scale or tag.
float AskedImages::answered(std::uint64_t page) {
  const auto first = std::find_if(asked_.begin(), asked_.end(), [&](const auto& r) { return r.page == page; });
  const float scale = first == asked_.end() ? 0 : first->scale;
  std::erase_if(asked_, [&](const render::raster::RenderRequest& r) { return r.page == page; });
  return scale;
}

std::vector<std::uint64_t> AskedImages::take_retired() { return std::exchange(retired_, {}); }

}  // namespace vl::desktop
