#include "desktop/models/preview_images.hpp"

#include <algorithm>
#include <utility>

namespace vl::desktop::print_ui {

void PreviewImages::drop_all() {
  for (const auto& [page, image] : images_) retired_.push_back(image.second.id);
  images_.clear();
  asked_.clear();
}

std::vector<render::raster::RenderRequest> PreviewImages::wanted(std::span<const PreviewRequest> pages,
                                                                 std::uint64_t tag) {
  if (tag != tag_ || pages.empty()) drop_all();
  tag_ = tag;
  // Images of pages no longer shown go.
  for (auto it = images_.begin(); it != images_.end();) {
    const bool shown =
        std::any_of(pages.begin(), pages.end(), [&](const PreviewRequest& p) { return p.page == it->first; });
    if (shown) {
      ++it;
      continue;
    }
    retired_.push_back(it->second.second.id);
    it = images_.erase(it);
  }
  asked_.clear();
  for (const PreviewRequest& page : pages) {
    const auto held = images_.find(page.page);
    if (held != images_.end() && held->second.first >= page.scale) continue;
    render::raster::RenderRequest request;
    request.page = page.page;
    request.tag = tag;
    request.scale = page.scale;
    asked_.push_back(request);
  }
  return asked_;
}

bool PreviewImages::wants(const render::raster::RenderRequest& answered) const {
  return std::find(asked_.begin(), asked_.end(), answered) != asked_.end();
}

void PreviewImages::store(std::uint64_t page, canvas::Texture texture) {
  const auto asked = std::find_if(asked_.begin(), asked_.end(), [&](const auto& r) { return r.page == page; });
  const float scale = asked == asked_.end() ? 0 : asked->scale;
  if (asked != asked_.end()) asked_.erase(asked);
  if (const auto old = images_.find(page); old != images_.end()) retired_.push_back(old->second.second.id);
  images_[page] = {scale, texture};
}

const canvas::Texture* PreviewImages::find(std::uint64_t page) const {
  const auto found = images_.find(page);
  return found == images_.end() ? nullptr : &found->second.second;
}

std::vector<std::uint64_t> PreviewImages::take_retired() { return std::exchange(retired_, {}); }

}  // namespace vl::desktop::print_ui
