// desktop::DocView: one open document tab, the engine session it shows and
// what its page canvas keeps between frames.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/canvas/page_images.hpp"
#include "engine/session.hpp"

namespace vl::render::raster {
class RenderService;
}

namespace vl::desktop {

using Rect = canvas::Rect;  // x0, y0, x1, y1 in points
using canvas::PageOnScreen;

struct DocView {
  engine::DocumentId id = 0;
  canvas::ViewState canvas;
  Rect viewport{};  // the canvas's screen rectangle in the last frame
  std::vector<PageOnScreen> pages_on_screen;

  // The renderer of the document, the images it gave and the document
  // revision they are of.
  std::shared_ptr<render::raster::RenderService> service;
  canvas::PageImages images;
  std::uint64_t images_tag = 0;
  // Frame time a page was first painted without an image.
  std::map<std::uint64_t, double> render_started;
};

}  // namespace vl::desktop
