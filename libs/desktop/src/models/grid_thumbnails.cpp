/*
 * Decides which image a grid tile paints and keeps a bounded map of page textures. A call to
 * wanted() rebuilds the list of asks from the current wishes, wants() checks an answer against
 * that list, and store() files the texture. Textures leaving the map pass their ids to
 * asked_.retire, so replacing, evicting and clearing share one way out.
 */
#include "desktop/models/grid_thumbnails.hpp"

#include <iterator>

namespace vl::desktop::organise {

ThumbnailChoice choose_thumbnail(std::optional<std::uint32_t> cached_width, std::optional<std::uint32_t> grid_width,
                                 float wanted, bool on_screen, bool failed) {
  // A cached image may be a tenth too narrow: for 200 wanted, 180 is enough and nothing is
  // requested.
  const bool cached_good = cached_width && static_cast<float>(*cached_width) >= 0.9f * wanted;
  if (cached_good) return {ThumbnailSource::Cached, false};
  bool acceptable = false;
  if (grid_width && wanted > 0) {
    const float ratio = static_cast<float>(*grid_width) / wanted;
    // A grid image outside this band is still painted while another is requested: 400 for 200
    // wanted gives 2.0, too large to keep.
    acceptable = ratio >= 0.9f && ratio <= 1.6f;
  }
  ThumbnailChoice choice;
  choice.paint = grid_width ? ThumbnailSource::Grid : cached_width ? ThumbnailSource::Cached : ThumbnailSource::None;
  choice.request = on_screen && !acceptable && !failed;
  return choice;
}

std::vector<render::raster::RenderRequest> GridThumbnails::wanted(std::span<const GridWish> wishes, std::uint64_t tag) {
  if (asked_.retag(tag)) clear();
  asked_.clear();
  for (const GridWish& wish : wishes) asked_.ask(wish.page, wish.scale);
  return asked_.asked();
}

bool GridThumbnails::wants(const render::raster::RenderRequest& answered) const { return asked_.wants(answered); }

void GridThumbnails::store(std::uint64_t page, canvas::Texture texture) {
  asked_.answered(page);
  // The old id must be retired before the assignment below overwrites it.
  if (const auto old = images_.find(page); old != images_.end()) asked_.retire(old->second.id);
  images_[page] = texture;
  while (images_.size() > kGridThumbnailLimit) {
    // The ends of the map are the pages farthest from this one.
    const std::uint64_t below = page - images_.begin()->first;
    // The page was just stored, so it lies between the two ends and neither subtraction can wrap.
    // With page 50 stored and ends 10 and 70, the distances are 40 and 20 and page 10 goes.
    const std::uint64_t above = std::prev(images_.end())->first - page;
    const auto farthest = below >= above ? images_.begin() : std::prev(images_.end());
    asked_.retire(farthest->second.id);
    images_.erase(farthest);
  }
}

const canvas::Texture* GridThumbnails::find(std::uint64_t page) const {
  const auto found = images_.find(page);
  return found == images_.end() ? nullptr : &found->second;
}

std::uint64_t GridThumbnails::bytes() const {
  std::uint64_t total = 0;
  for (const auto& [page, texture] : images_) total = canvas::add_bytes(total, texture.bytes());
  return total;
}

void GridThumbnails::clear() {
  for (const auto& [page, texture] : images_) asked_.retire(texture.id);
  images_.clear();
  asked_.clear();
}

}  // namespace vl::desktop::organise
