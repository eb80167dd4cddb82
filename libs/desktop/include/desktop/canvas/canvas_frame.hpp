// One frame of the page canvas without the window: the fit and layout of
// the pages, where the view scrolls to, which pages are on screen at which
// screen rectangles, the images and tiles they want and which page is
// current. The canvas paints what this decides.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "desktop/canvas/destination_view.hpp"
#include "desktop/canvas/page_images.hpp"
#include "desktop/canvas/page_layout.hpp"
#include "desktop/canvas/view_history.hpp"
#include "desktop/core/view_types.hpp"

namespace vl::desktop::canvas {

// Pages within this many points of the visible area are painted and wished.
inline constexpr float kPaintReach = 400;

struct PageDraw {
  std::uint64_t page = 0;
  PagePlacement placement;
  bool on_screen = false;
  WholeImage whole;
  std::vector<TileRect> tiles;  // visible part at full scale, too large pages only
};

struct FramePlan {
  float content_width = 0;
  float content_height = 0;
  std::vector<PageDraw> pages;
  std::vector<RenderWish> wishes;
  std::set<std::uint64_t> visible;
  std::vector<PageOnScreen> on_screen;
  float scale = 1;  // pixels per page point
  std::uint64_t scale_key = 0;
};

// Applies the fit, the scroll requests and motion to the view and lays out
// the frame for a canvas at that screen rectangle. Besides the pages it
// paints it wishes the whole images of the pages one screen ahead of the
// visible area in the way the view moves and one screen behind it, ahead
// first (in the Single layout the next and the previous page). pages: unrotated sizes;
// images: what the view holds (failed pages wish nothing; a sharper whole
// image of a page too large for one stays in use); left_margin: the room
// the pages leave at the canvas's left. A fit whose zoom changes keeps the
// place at the viewport's top in view.
FramePlan plan_frame(ViewState& view, std::span<const PageExtent> pages, Rect canvas, float pixels_per_point,
                     const PageImages& images, float left_margin = kSideMargin);

// Zooms about a screen point (the canvas centre when none): the new zoom
// within range, custom fit, anchored on the page under the point.
void zoom_about(ViewState& view, float zoom, std::optional<std::array<float, 2>> point,
                std::span<const PageOnScreen> on_screen, Rect canvas);

}  // namespace vl::desktop::canvas
