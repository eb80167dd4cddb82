// desktop::DocView: one open document tab, the engine session it shows and
// what its page view keeps between frames. Until the page canvas arrives
// the view shows the current page fitted to the central area.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/session.hpp"
#include "render/raster/render_request.hpp"
#include "shell/context.hpp"

namespace vl::render::raster {
class RenderService;
}

namespace vl::desktop {

using Rect = std::array<float, 4>;  // x0, y0, x1, y1 in points

struct PageOnScreen {
  std::uint64_t page = 0;  // from 0
  Rect rect{};
};

struct PageError {
  std::uint64_t page = 0;  // from 0
  std::string error;
};

struct DocView {
  engine::DocumentId id = 0;
  std::uint64_t page = 0;  // from 0
  std::string fit = "Page";
  float zoom = 1;  // points on screen per page point
  Rect viewport{};
  std::vector<PageOnScreen> pages_on_screen;
  std::vector<PageError> page_errors;

  // The page picture being asked for and the one shown.
  std::shared_ptr<render::raster::RenderService> service;
  std::optional<render::raster::RenderRequest> wanted;
  shell::TextureId texture = 0;
  std::uint32_t texture_width = 0;
  std::uint32_t texture_height = 0;
  std::optional<render::raster::RenderRequest> shown;
};

// Where a page of width × height points goes when fitted whole into the
// area at the factor: the largest scale that fits, the picture's size in
// pixels, and its rectangle in points, centred and on whole pixels.
struct PageFit {
  float scale = 1;  // pixels per point of the page
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;
  Rect rect{};
};
PageFit fit_page(float width, float height, Rect area, float pixels_per_point);

}  // namespace vl::desktop
