// Where the program's added items lie on screen and how a drag reshapes
// them: the flip between a page's PDF rectangles (y up) and the screen,
// the corner handles, and what is under the pointer.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "desktop/canvas/canvas_frame.hpp"
#include "edit/added.hpp"

namespace vl::desktop::content_ui {

using ScreenRect = canvas::Rect;
using ScreenPoint = std::array<float, 2>;

// A move of the whole item, or one of its corners.
struct Handle {
  bool corner = false;
  bool left = false;
  bool top = false;
  static constexpr Handle move() { return {}; }
  static constexpr Handle at(bool left, bool top) { return {true, left, top}; }
  bool operator==(const Handle&) const = default;
};

// Top-left, top-right, bottom-left, bottom-right.
inline constexpr std::array<Handle, 4> kCorners = {Handle::at(true, true), Handle::at(false, true),
                                                   Handle::at(true, false), Handle::at(false, false)};

// Page units from the top-left corner (y' = page height - y), then the
// placement; the result is normalised.
ScreenRect pdf_rect_to_screen(const canvas::PagePlacement& placement, double page_height,
                              const edit::added::Rect& rect);
std::array<double, 2> screen_to_pdf(const canvas::PagePlacement& placement, double page_height, ScreenPoint point);
// The screen rectangle back as a PDF rectangle, minimum corner first.
edit::added::Rect screen_rect_to_pdf(const canvas::PagePlacement& placement, double page_height,
                                     const ScreenRect& rect);

// The rectangle moved, or one corner dragged by (dx, dy); with keep aspect
// both sides grow by the larger ratio, never below 5 % of the size.
ScreenRect drag_rect(const ScreenRect& rect, const Handle& handle, float dx, float dy, bool keep_aspect);

struct CornerHandle {
  ScreenPoint point{};
  Handle handle;
};
std::array<CornerHandle, 4> corner_handles(const ScreenRect& rect);

// The topmost (last) of the rectangles that, grown by 2, hold the point.
std::optional<std::size_t> item_at(std::span<const ScreenRect> rects, ScreenPoint point);
// The first corner of the rectangle within 6 of the point.
std::optional<Handle> handle_at(const ScreenRect& rect, ScreenPoint point);

}  // namespace vl::desktop::content_ui
