/*
 * Chooses the texture a grid cell paints for a page, either the canvas's own image or the grid's
 * thumbnail, and adds a wish when a better one should be rendered. The returned pointer refers
 * into the view's caches, and null means there is nothing to paint yet.
 */
#include "desktop/canvas/page_thumbnail.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/models/organise_state.hpp"

#include <algorithm>
#include <optional>

namespace vl::desktop::canvas {

const Texture* page_thumbnail(const DocView& view, std::uint64_t page, float page_width, float wanted, bool in_reach,
                              std::vector<organise::GridWish>& wishes) {
  const canvas::CanvasState& state = canvas_state(view);
  std::optional<std::uint32_t> cached_width;
  const auto cached = state.images.pages().find(page);
  // The canvas's image of the page serves when it is about the cell's
  // size: a much larger one drawn small shows jagged lines.
  const bool cached_usable = cached != state.images.pages().end() && cached->second.key != kStaleKey &&
                             static_cast<float>(cached->second.texture.width) <= 2 * wanted;
  // With wanted at 150, a canvas texture up to 300 pixels wide is offered to the choice.
  if (cached_usable) cached_width = cached->second.texture.width;
  const Texture* grid_image = organise_of(view).thumbnails.find(page);
  std::optional<std::uint32_t> grid_width;
  if (grid_image) grid_width = grid_image->width;
  const organise::ThumbnailChoice choice =
      organise::choose_thumbnail(cached_width, grid_width, wanted, in_reach, state.images.errors().contains(page));
  // The wish carries a scale: 150 wanted on a page 600 wide gives 0.25. The floor of 1 prevents
  // division by zero.
  if (choice.request) wishes.push_back({page, wanted / std::max(page_width, 1.0f)});
  switch (choice.paint) {
    case organise::ThumbnailSource::Grid: return grid_image;
    case organise::ThumbnailSource::Cached: return &cached->second.texture;
    case organise::ThumbnailSource::None: return nullptr;
  }
  return nullptr;
}

}  // namespace vl::desktop::canvas
