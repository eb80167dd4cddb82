/*
 * Decides which page images and tiles a view keeps as textures and which renders to ask for,
 * within a byte budget. plan takes a frame's wishes, lets go of what they no longer need and
 * returns the requests. For an answer, wish_for finds the wish behind it, make_room frees space
 * and says whether the texture may stay, and store keeps it. Textures let go are collected until
 * take_retired or clear hands their ids to the caller. share_budget divides one budget among
 * several views.
 */
#include "desktop/canvas/page_images.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "render/raster/scale.hpp"

namespace vl::desktop::canvas {
namespace {

std::uint64_t pixel_bytes(std::uint64_t width, std::uint64_t height) {
  // Four bytes a pixel, so 1000 by 500 takes 2000000. A product too large for 64 bits becomes the
  // maximum instead of wrapping to a small size.
  if (width != 0 && height > UINT64_MAX / 4 / width) return UINT64_MAX;
  return width * height * 4;
}

TileKey tile_key(const RenderWish& wish) {
  // The wish must have a tile. Its pixel origin is divided down to a column and a row.
  return TileKey{wish.page, wish.scale_key, wish.tile->x / kTileSide, wish.tile->y / kTileSide};
}

// How far a tile's scale is from the wanted one, either way.
float scale_distance(std::uint64_t key, std::uint64_t wanted) {
  // The logarithm makes half and double the wanted scale equally far, about 0.69 each.
  return std::abs(std::log(zoom_from_key(key) / zoom_from_key(wanted)));
}

}  // namespace

std::uint64_t add_bytes(std::uint64_t total, std::uint64_t more) {
  return total > UINT64_MAX - more ? UINT64_MAX : total + more;
}

std::uint64_t Texture::bytes() const { return pixel_bytes(width, height); }

// A page whose longer side would pass the limit is drawn at a fixed reduced size instead. Its
// scale and key then depend on the page alone, so zooming further asks for no new whole image. The
// floor of 1 keeps the division away from zero.
WholeImage whole_image(float width, float height, float scale) {
  const float longer = std::max(std::max(width, height), 1.0f);
  if (longer * scale > static_cast<float>(kMaxPageImageSide)) {
    const float reduced = static_cast<float>(kReducedPageImageSide) / longer;
    return {true, reduced, zoom_to_key(reduced)};
  }
  return {false, scale, zoom_to_key(scale)};
}

// unit is the wanted part of the page in fractions from 0 to 1. For a page 2.5 tiles wide, 0.5 to
// 1 starts at 1.25 tiles, so columns 1 and 2 are returned, the last cut to half a tile.
std::vector<TileRect> tiles_covering(float width, float height, float scale, Rect unit) {
  const std::uint64_t full_width = render::raster::pixel_extent(width, scale);
  const std::uint64_t full_height = render::raster::pixel_extent(height, scale);
  const auto start = [](float u, std::uint64_t full) {
    const double pixel = std::floor(static_cast<double>(std::max(u, 0.0f)) * static_cast<double>(full));
    // Clamped before the cast, because converting a double outside the integer's range is
    // undefined.
    return static_cast<std::uint64_t>(std::clamp(pixel, 0.0, 4294967295.0));
  };
  const auto end = [](float u, std::uint64_t full) {
    const double pixel = std::ceil(static_cast<double>(std::min(u, 1.0f)) * static_cast<double>(full));
    return std::min(static_cast<std::uint64_t>(std::clamp(pixel, 0.0, 4294967295.0)), full);
  };
  const std::uint64_t x0 = start(unit[0], full_width), y0 = start(unit[1], full_height);
  const std::uint64_t x1 = end(unit[2], full_width), y1 = end(unit[3], full_height);
  std::vector<TileRect> tiles;
  if (x1 == 0 || y1 == 0 || x0 >= x1 || y0 >= y1) return tiles;
  // The end is exclusive: with y1 exactly on a tile border, the minus one keeps the next row out.
  for (std::uint64_t row = y0 / kTileSide; row <= (y1 - 1) / kTileSide; ++row) {
    for (std::uint64_t column = x0 / kTileSide; column <= (x1 - 1) / kTileSide; ++column) {
      const std::uint64_t x = column * kTileSide, y = row * kTileSide;
      if (x >= full_width || y >= full_height) continue;
      tiles.push_back(TileRect{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(kTileSide, full_width - x)),
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(kTileSide, full_height - y))});
    }
  }
  return tiles;
}

void order_wishes(std::vector<RenderWish>& wishes, std::uint64_t current_page, const std::set<std::uint64_t>& visible) {
  const auto rank = [&](const RenderWish& wish) {
    const std::uint64_t distance = wish.page > current_page ? wish.page - current_page : current_page - wish.page;
    // False sorts before true, so at equal distance visible pages come first and, within those,
    // whole images come before tiles.
    return std::make_tuple(distance, !visible.contains(wish.page), wish.tile.has_value());
  };
  std::stable_sort(wishes.begin(), wishes.end(),
                   [&](const RenderWish& a, const RenderWish& b) { return rank(a) < rank(b); });
}

std::uint64_t PageImages::distance(std::uint64_t page) const {
  return page > current_page_ ? page - current_page_ : current_page_ - page;
}

// Drops the tiles of pages out of reach, then limits those left at scales other than the wanted
// one.
void PageImages::trim_tiles(std::uint64_t scale_key) {
  std::vector<TileKey> other_scales;
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    const TileKey& key = it->first;
    if (distance(key.page) > kTileReach) {
      retire(it->second);
      it = tiles_.erase(it);
      continue;
    }
    if (key.scale_key != scale_key) other_scales.push_back(key);
    ++it;
  }
  if (other_scales.size() <= kOtherScaleTileLimit) return;
  std::stable_sort(other_scales.begin(), other_scales.end(), [&](const TileKey& a, const TileKey& b) {
    return scale_distance(a.scale_key, scale_key) < scale_distance(b.scale_key, scale_key);
  });
  for (std::size_t index = kOtherScaleTileLimit; index < other_scales.size(); ++index) {
    retire(tiles_.at(other_scales[index]));
    tiles_.erase(other_scales[index]);
  }
}

std::optional<std::vector<render::raster::RenderRequest>> PageImages::plan(std::vector<RenderWish> wishes,
                                                                           std::span<const PageExtent> pages,
                                                                           PlanFrame frame) {
  // turn_ counts changes of the current page, not calls. Cached images are stamped with it when a
  // wish names their page, which is how unused ones are told apart later.
  if (frame.current_page != current_page_) ++turn_;
  current_page_ = frame.current_page;
  visible_ = std::move(frame.visible);
  // The budget is spent in this order. trim_tiles measures from current_page_, so that must be set
  // before it runs.
  order_wishes(wishes, current_page_, visible_);
  trim_tiles(frame.scale_key);

  std::vector<RenderWish> wanted;
  std::set<TileKey> met_tiles;
  std::set<std::uint64_t> noted_scales;
  std::set<std::uint64_t> counted_pages;
  // Tiles and whole images draw on the one budget.
  std::uint64_t total = 0;
  for (const RenderWish& wish : wishes) {
    // A page with an error is not asked for again until store, mark_stale or clear removes the
    // error.
    if (wish.page >= pages.size() || errors_.contains(wish.page)) continue;
    const bool visible = visible_.contains(wish.page);
    if (const auto cached = pages_.find(wish.page); cached != pages_.end()) cached->second.turn = turn_;
    if (wish.tile) {
      const std::uint64_t bytes = pixel_bytes(wish.tile->width, wish.tile->height);
      // Visible tiles are counted even past the budget. A hidden one that does not fit is skipped,
      // but a smaller one later may still fit.
      if (!visible && add_bytes(total, bytes) > budget_) continue;
      const TileKey key = tile_key(wish);
      if (!met_tiles.insert(key).second) continue;
      total = add_bytes(total, bytes);
      noted_scales.insert(wish.scale_key);
      if (!tiles_.contains(key)) wanted.push_back(wish);
      continue;
    }
    const PageExtent& extent = pages[wish.page];
    const std::uint64_t bytes = pixel_bytes(render::raster::pixel_extent(extent.width, wish.scale),
                                            render::raster::pixel_extent(extent.height, wish.scale));
    if (!visible && (add_bytes(total, bytes) > budget_ || counted_pages.size() >= kPageImageLimit)) continue;
    // Only the first whole-image wish of a page counts.
    if (!counted_pages.insert(wish.page).second) continue;
    total = add_bytes(total, bytes);
    const auto cached = pages_.find(wish.page);
    // An image at another scale stays in place while the new one is requested, since its page is
    // already counted; make_room lets it go when the answer arrives.
    if (cached == pages_.end() || cached->second.key != wish.scale_key) wanted.push_back(wish);
  }

  // Images already there stay, nearest first, as far as the budget goes,
  // unless no wish has asked for them for a while.
  std::vector<std::uint64_t> cached_pages;
  for (const auto& [page, image] : pages_) cached_pages.push_back(page);
  std::stable_sort(cached_pages.begin(), cached_pages.end(),
                   [&](std::uint64_t a, std::uint64_t b) { return distance(a) < distance(b); });
  for (const std::uint64_t page : cached_pages) {
    // Pages counted above already have their place, and counting them again would charge the
    // budget twice.
    if (counted_pages.contains(page)) continue;
    const PageTexture& image = pages_.at(page);
    const std::uint64_t bytes = image.texture.bytes();
    if (!visible_.contains(page) &&
        (aged(image) || counted_pages.size() >= kPageImageLimit || add_bytes(total, bytes) > budget_)) {
      continue;
    }
    counted_pages.insert(page);
    total = add_bytes(total, bytes);
  }
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (counted_pages.contains(it->first)) {
      ++it;
      continue;
    }
    retire(it->second.texture);
    it = pages_.erase(it);
  }
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    // A tile goes only if its scale was wished for and the tile itself was not. Tiles at other
    // scales stay as trim_tiles left them.
    if (met_tiles.contains(it->first) || !noted_scales.contains(it->first.scale_key)) {
      ++it;
      continue;
    }
    retire(it->second);
    it = tiles_.erase(it);
  }

  std::vector<render::raster::RenderRequest> requests;
  requests.reserve(wanted.size());
  for (const RenderWish& wish : wanted) {
    render::raster::RenderRequest request;
    request.page = wish.page;
    request.tag = frame.tag;
    request.scale = wish.scale;
    if (wish.tile)
      request.region = render::raster::PixelRect{wish.tile->x, wish.tile->y, wish.tile->width, wish.tile->height};
    requests.push_back(request);
  }
  // No value means the last requests still stand; an empty list is a real change that replaces
  // them with nothing.
  if (requests == submitted_) return std::nullopt;
  submitted_ = requests;
  // Kept in step with submitted_, index by index, because wish_for finds the wish by the position
  // of the request.
  submitted_wishes_ = std::move(wanted);
  return requests;
}

std::optional<RenderWish> PageImages::wish_for(const render::raster::RenderRequest& answered) const {
  for (std::size_t index = 0; index < submitted_.size(); ++index) {
    if (submitted_[index] == answered) return submitted_wishes_[index];
  }
  return std::nullopt;
}

// Returns whether the new texture may be kept. The texture it would replace is retired first, even
// if the answer is then no. Visible pages get yes even when over the budget.
bool PageImages::make_room(const RenderWish& wish, std::uint64_t bytes) {
  const bool visible = visible_.contains(wish.page);
  if (wish.tile) {
    if (const auto same = tiles_.find(tile_key(wish)); same != tiles_.end()) {
      retire(same->second);
      tiles_.erase(same);
    }
    if (visible) return true;
    const std::uint64_t total = held_bytes();
    // The minimum stops the subtraction from wrapping: with a budget of 100 and 130 held, the room
    // is 0.
    return budget_ - std::min(total, budget_) >= bytes;
  }
  if (const auto same = pages_.find(wish.page); same != pages_.end()) {
    retire(same->second.texture);
    pages_.erase(same);
  }
  // Tiles are not evicted for a whole image: the next plan trims them.
  std::uint64_t total = held_bytes();
  // Hidden page images go farthest first; the loop ends when the new one fits or only visible
  // pages are left.
  while (add_bytes(total, bytes) > budget_) {
    auto farthest = pages_.end();
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
      if (visible_.contains(it->first)) continue;
      if (farthest == pages_.end() || distance(it->first) > distance(farthest->first)) farthest = it;
    }
    if (farthest == pages_.end()) break;
    total -= farthest->second.texture.bytes();
    retire(farthest->second.texture);
    pages_.erase(farthest);
  }
  if (visible) return true;
  return budget_ - std::min(total, budget_) >= bytes;
}

// Call make_room first: it retires the texture under the same key, which the assignment here would
// overwrite without handing its id back.
void PageImages::store(const RenderWish& wish, Texture texture) {
  errors_.erase(wish.page);
  if (wish.tile) {
    tiles_[tile_key(wish)] = texture;
    return;
  }
  pages_[wish.page] = PageTexture{texture, wish.scale_key, turn_};
}

void PageImages::keep_current_only(bool keep_current) {
  for (const auto& [key, texture] : tiles_) retire(texture);
  tiles_.clear();
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (keep_current && it->first == current_page_) {
      ++it;
      continue;
    }
    retire(it->second.texture);
    it = pages_.erase(it);
  }
}

// Inactive views are cut to their current page's image and together may keep a quarter of the
// budget. With a budget of 400 and images of 60, 50 and 30, the first stays, the second would make
// 110 and is dropped, and the third brings the sum to 90. With 10 held elsewhere, the active view
// gets 300.
void share_budget(std::span<PageImages* const> views, std::size_t active, std::uint64_t budget, std::uint64_t held) {
  std::uint64_t kept = 0;
  for (std::size_t index = 0; index < views.size(); ++index) {
    if (index == active) continue;
    PageImages& view = *views[index];
    view.keep_current_only(true);
    const std::uint64_t bytes = view.raster_memory().page_bytes;
    if (add_bytes(kept, bytes) <= budget / 4) {
      kept += bytes;
    } else {
      view.keep_current_only(false);
    }
  }
  const std::uint64_t taken = add_bytes(kept, held);
  // An active index past the end means no view is active: all are cut down and no budget is set.
  if (active < views.size()) views[active]->set_budget(budget - std::min(taken, budget));
}

void PageImages::set_error(std::uint64_t page, std::string message) { errors_[page] = std::move(message); }

void PageImages::note_warnings(std::uint64_t page, std::span<const render::raster::RenderWarning> warnings) {
  if (warnings.empty()) return;
  std::vector<render::raster::RenderWarning>& kept = warnings_[page];
  for (const render::raster::RenderWarning& warning : warnings) {
    // A page drawn again can report the same warning, which is kept once.
    if (std::find(kept.begin(), kept.end(), warning) == kept.end()) kept.push_back(warning);
  }
}

void PageImages::mark_stale() {
  // The old images stay on show, but their key no longer matches a wish, so the next plan asks for
  // them again.
  for (auto& [page, image] : pages_) image.key = kStaleKey;
  for (const auto& [key, texture] : tiles_) retire(texture);
  tiles_.clear();
  errors_.clear();
  warnings_.clear();
  // Forgetting the requests lets equal ones go out again and leaves late answers to the old ones
  // without a wish.
  submitted_.clear();
  submitted_wishes_.clear();
}

std::vector<std::uint64_t> PageImages::take_retired() { return std::exchange(retired_, {}); }

std::vector<std::uint64_t> PageImages::clear() {
  for (const auto& [page, image] : pages_) retire(image.texture);
  for (const auto& [key, texture] : tiles_) retire(texture);
  pages_.clear();
  tiles_.clear();
  errors_.clear();
  warnings_.clear();
  submitted_.clear();
  submitted_wishes_.clear();
  // Includes the ids retired earlier and not yet taken.
  return take_retired();
}

std::uint64_t PageImages::held_bytes() const {
  const RasterMemory memory = raster_memory();
  return add_bytes(memory.page_bytes, memory.tile_bytes);
}

RasterMemory PageImages::raster_memory() const {
  RasterMemory memory;
  memory.page_count = pages_.size();
  for (const auto& [page, image] : pages_) memory.page_bytes = add_bytes(memory.page_bytes, image.texture.bytes());
  memory.tile_count = tiles_.size();
  for (const auto& [key, texture] : tiles_) memory.tile_bytes = add_bytes(memory.tile_bytes, texture.bytes());
  // This is the size of the last plan; it does not fall as answers are stored.
  memory.pending_requests = submitted_.size();
  return memory;
}

}  // namespace vl::desktop::canvas
