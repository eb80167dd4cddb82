/*
 * Keeps the rendered page images of a print preview and works out which ones still have to be
 * rendered. A round starts with wanted, which drops images no longer needed and returns the
 * requests; wants tests an answer and store takes in its texture. images_ pairs each texture with
 * the scale it was asked at, and a texture that leaves the map is retired in asked_ by its id.
 */
#include "desktop/models/preview_images.hpp"

#include <algorithm>

namespace vl::desktop::print_ui {

void PreviewImages::drop_all() {
  for (const auto& [page, image] : images_) asked_.retire(image.second.id);
  images_.clear();
  asked_.clear();
}

std::vector<render::raster::RenderRequest> PreviewImages::wanted(std::span<const PreviewRequest> pages,
                                                                 std::uint64_t tag) {
  // retag stands first so that it runs even when pages is empty.
  if (asked_.retag(tag) || pages.empty()) drop_all();
  // Images of pages no longer shown go.
  for (auto it = images_.begin(); it != images_.end();) {
    const bool shown =
        std::any_of(pages.begin(), pages.end(), [&](const PreviewRequest& p) { return p.page == it->first; });
    if (shown) {
      ++it;
      continue;
    }
    asked_.retire(it->second.second.id);
    it = images_.erase(it);
  }
  asked_.clear();
  for (const PreviewRequest& page : pages) {
    // A page held at least as sharp is not asked for again.
    const auto held = images_.find(page.page);
    if (held != images_.end() && held->second.first >= page.scale) continue;
    asked_.ask(page.page, page.scale);
  }
  return asked_.asked();
}

bool PreviewImages::wants(const render::raster::RenderRequest& answered) const { return asked_.wants(answered); }

void PreviewImages::store(std::uint64_t page, canvas::Texture texture) {
  // The scale comes from the request, not the texture, and is what wanted later compares with a
  // page's new scale.
  const float scale = asked_.answered(page);
  if (const auto old = images_.find(page); old != images_.end()) asked_.retire(old->second.second.id);
  images_[page] = {scale, texture};
}

const canvas::Texture* PreviewImages::find(std::uint64_t page) const {
  const auto found = images_.find(page);
  return found == images_.end() ? nullptr : &found->second.second;
}

std::uint64_t PreviewImages::bytes() const {
  std::uint64_t total = 0;
  for (const auto& [page, image] : images_) total = canvas::add_bytes(total, image.second.bytes());
  return total;
}

}  // namespace vl::desktop::print_ui
