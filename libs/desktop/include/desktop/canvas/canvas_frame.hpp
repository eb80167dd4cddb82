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

#include "desktop/canvas/auto_scroll.hpp"
#include "desktop/canvas/destination_view.hpp"
#include "desktop/canvas/page_images.hpp"
#include "desktop/canvas/page_layout.hpp"
#include "desktop/canvas/view_history.hpp"

namespace vl::desktop::canvas {

// Pages within this many points of the visible area are painted and wished.
inline constexpr float kPaintReach = 400;

// Screen placement of a page and its unit coordinates (0..1 over the
// unrotated page, from its top-left corner).
struct PagePlacement {
  Rect rect{};
  PageExtent size;
  std::uint16_t rotation = 0;

  std::array<float, 2> unit_to_screen(float u, float v) const;
  std::array<float, 2> screen_to_unit(float x, float y) const;
  // Page units: points from the page's top-left corner, y down, before
  // the view rotation.
  std::array<float, 2> screen_to_page(float x, float y) const;
  Rect rect_to_screen(const Rect& page_units) const;
};

// Scroll so that this fraction of the page's height is at the viewport's top.
struct ScrollRequest {
  std::uint64_t page = 0;
  float fraction = 0;
};

// Single layout: whether the shown page is scrolled to its top or bottom,
// where the arrow keys turn the page instead of scrolling.
struct PageEdge {
  std::uint64_t page = 0;
  bool at_top = false;
  bool at_bottom = false;
};

// What a view keeps between frames and the frame changes.
struct ViewState {
  PageLayout layout = PageLayout::Continuous;
  FitMode fit = FitMode::Page;
  bool cover = false;
  float zoom = 1;
  std::uint16_t rotation = 0;
  std::uint64_t current_page = 0;
  ViewHistory history;  // the jumps between pages, for back and forward
  float scroll_x = 0;   // content points at the viewport's left and top
  float scroll_y = 0;
  std::optional<ScrollRequest> scroll_request;
  std::optional<ZoomAnchor> anchor;
  std::optional<DestinationView> destination;  // after the scroll request
  AutoScroll auto_scroll;                      // the middle-button grab of the pages
  float scroll_dx = 0;                         // asked for by wheel and keys, taken by the frame
  float scroll_dy = 0;
  // Set by the frame in the Single layout.
  std::optional<PageEdge> page_edge;
  bool wheel_turns_pages = false;  // the shown page fits the canvas
  // Which way the view last moved, and the page it showed: the screens
  // rendered ahead follow the reader.
  bool moving_back = false;
  std::uint64_t shown_page = 0;
};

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
