// One frame's pointer over the pages as the on-page tools read it, the
// pointer shape a tool asks for, and the mapping from a screen point to
// the page's PDF user space that the tools share.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "cos/rect.hpp"
#include "desktop/canvas/canvas_frame.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::canvas {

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

// Page units from the page's top-left corner, then user space: the page's
// rotation undone and y turned upwards.
std::array<double, 2> screen_to_pdf(const PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                    std::array<float, 2> point);

// The smaller and larger x and y of the two mapped corners of a screen
// rectangle.
cos::Rect screen_rect_to_pdf(const PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                             const Rect& screen);

// Points the pointer shape for the frame.
void show_cursor(PageCursor cursor);

}  // namespace vl::desktop::canvas
