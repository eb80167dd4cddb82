// The pictures of the organise grid: which image a cell paints and when it
// asks for a new one, and the images rendered for the grid at the size its
// cells show them. Only answers to the requests last asked for under the
// document's current revision are kept.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "desktop/canvas/page_images.hpp"
#include "desktop/models/asked_images.hpp"
#include "render/raster/render_request.hpp"

namespace vl::desktop::organise {

// Grid images beyond this many go, farthest from the pages asked for first:
// about 100 MiB at the largest thumbnail size.
inline constexpr std::size_t kGridThumbnailLimit = 96;

enum class ThumbnailSource : std::uint8_t { None, Cached, Grid };

struct ThumbnailChoice {
  ThumbnailSource paint = ThumbnailSource::None;
  bool request = false;  // render a grid image at the wanted width
  bool operator==(const ThumbnailChoice&) const = default;
};

// For a cell wanting `wanted` pixels across: the page's cached image is
// good from 0.9 × wanted; else a grid image from 0.9 to 1.6 × wanted is
// kept. A grid image is painted whenever the cached one is not good (it
// stays while a better one renders), else the cached one, however small.
// Cells on screen ask for a grid image unless one is acceptable or the
// page failed to render.
ThumbnailChoice choose_thumbnail(std::optional<std::uint32_t> cached_width, std::optional<std::uint32_t> grid_width,
                                 float wanted, bool on_screen, bool failed);

struct GridWish {
  std::uint64_t page = 0;
  float scale = 1;  // pixels per page point
  bool operator==(const GridWish&) const = default;
};

class GridThumbnails {
 public:
  // This frame's wishes under the revision tag; a new tag drops every
  // image. Returns the render requests for them.
  std::vector<render::raster::RenderRequest> wanted(std::span<const GridWish> wishes, std::uint64_t tag);
  bool wants(const render::raster::RenderRequest& answered) const;
  // Keeps an answer's texture, replacing the page's old one; past the
  // limit the images farthest from the page go.
  void store(std::uint64_t page, canvas::Texture texture);
  const canvas::Texture* find(std::uint64_t page) const;
  std::size_t size() const { return images_.size(); }
  // Pixel memory of the images kept, saturating.
  std::uint64_t bytes() const;
  // Requests not answered yet.
  std::size_t pending() const { return asked_.pending(); }
  // Textures dropped since the last call, for the window to destroy.
  std::vector<std::uint64_t> take_retired() { return asked_.take_retired(); }
  // Every texture goes.
  void clear();

 private:
  AskedImages asked_;
  std::map<std::uint64_t, canvas::Texture> images_;
};

}  // namespace vl::desktop::organise
