// The view vocabulary that core, the canvas and the units share: screen
// rectangles, the fit and layout of the pages, where a page sits on screen,
// the pointer over the pages as the on-page tools read it, and what a
// document view keeps between frames. Plain data, so core can hold a view
// without the canvas; the canvas defines the few member functions.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/core/quick_tool.hpp"

namespace vl::desktop::canvas {

using Rect = std::array<float, 4>;  // x0, y0, x1, y1 in points, y down

// Whether the point lies in the rectangle, edges included.
inline bool holds(const Rect& r, std::array<float, 2> p) {
  return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

enum class PageLayout : std::uint8_t { Continuous, TwoUp, Single };
enum class FitMode : std::uint8_t { Width, Page, Height, None };

inline constexpr float kMinZoom = 0.08f;
inline constexpr float kMaxZoom = 64.0f;

// Within 0.08..64; NaN gives the smallest zoom.
inline float clamp_zoom(float zoom) {
  if (std::isnan(zoom)) return kMinZoom;
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

// After the next layout, scroll so that unit point (u, v) of the page lies
// (dx, dy) from the canvas's top-left corner.
struct ZoomAnchor {
  std::uint64_t page = 0;
  float u = 0;
  float v = 0;
  float dx = 0;
  float dy = 0;
  bool operator==(const ZoomAnchor&) const = default;
};

struct PageOnScreen {
  std::uint64_t page = 0;  // from 0
  Rect rect{};             // screen points
  // The last frame showed the page's own image there at the frame's scale,
  // not a placeholder, a failure or another scale's image stretched.
  bool drawn = false;
};

struct PageExtent {
  float width = 1;  // points, unrotated
  float height = 1;
};

// Page indices, the most recent last.
struct ViewHistory {
  std::vector<std::uint64_t> back;
  std::vector<std::uint64_t> forward;
};

// After the next layout, the point (x, y) of the page (0..1 over the page
// as shown, from its top-left corner) lies `offset` from the viewport's
// top-left corner; a missing axis is left where the jump put it.
struct DestinationView {
  std::uint64_t page = 0;
  std::optional<float> x;
  std::optional<float> y;
  std::array<float, 2> offset{};
  bool operator==(const DestinationView&) const = default;
};

// One frame's input as the grab reads it (screen points).
struct PanInput {
  std::optional<std::array<float, 2>> pointer;  // where the pointer is, when known
  std::optional<std::array<float, 2>> press;    // the middle button went down there this frame
  bool button_down = false;                     // the middle button is down
  bool focused = true;                          // the window has the keyboard focus
  bool pointer_taken = false;                   // another widget holds the pointer
  bool canvas_on_top = true;                    // no window or pop-up lies over the canvas at the press
};

class AutoScroll {
 public:
  // The frame's scroll delta: how far the pointer moved since the last
  // frame while grabbing (the content follows it), else (0, 0). A grab
  // starts on a middle press inside the viewport (edges included) and
  // ends when the button is let go (after that frame's movement) or the
  // window loses the focus (without it).
  std::array<float, 2> pan(const PanInput& input, const Rect& viewport);
  // Whether the middle button is involved this frame, so the canvas's own
  // clicks, drags and selections leave the pointer alone.
  bool consumes_input() const { return consumes_input_; }
  bool grabbing() const { return grab_.has_value(); }
  // Back to idle, for a frame in which the pages cannot be grabbed.
  void reset();

 private:
  std::optional<std::array<float, 2>> grab_;  // the pointer at the last frame
  bool consumes_input_ = false;
};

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

// The canvas's one sensing area over all pages, read once per frame.
struct PageInput {
  std::optional<std::array<float, 2>> pointer;  // screen; unknown off the canvas
  std::array<float, 2> press_origin{};          // where the held (or just ended) press began
  bool held = false;                            // the primary button is down on the canvas
  bool drag_started = false;
  bool drag_stopped = false;
  bool clicked = false;  // primary, released without a drag
  bool double_clicked = false;
  bool secondary_clicked = false;
  // Keys, unless a text field takes them.
  bool escape = false;
  bool enter = false;
  double now = 0;  // seconds of the UI clock
};

enum class PageCursor : std::uint8_t { Default, Crosshair, NotAllowed, PointingHand };

// The corners ordered.
inline Rect span_of(std::array<float, 2> a, std::array<float, 2> b) {
  return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
}

}  // namespace vl::desktop::canvas
