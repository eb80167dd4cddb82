/*
 * Converts added items' rectangles between PDF space and the screen, reshapes them under a drag
 * and finds what the pointer is over. All functions are pure: placement, page height and
 * rectangles come in as arguments and nothing is kept between calls. Screen rectangles run left,
 * top, right, bottom with y growing downwards, and the hit tests and corner handles rely on that
 * order.
 */
#include "item_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace vl::desktop::content_ui {
namespace {

// How far outside an item the pointer still hits it, and how near a
// corner grabs its handle (screen points).
constexpr float kItemSlack = 2;
constexpr float kHandleReach = 6;
// An image is never shrunk below this share of its size.
constexpr float kLeastScale = 0.05f;

ScreenRect normalised(const ScreenRect& r) {
  return {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
}

}  // namespace

ScreenRect pdf_rect_to_screen(const canvas::PagePlacement& placement, double page_height,
                              const edit::added::Rect& rect) {
  const auto flip = [page_height](double y) { return static_cast<float>(page_height - y); };
  // The larger PDF y becomes the smaller screen-side y: on a page 800 high, 700 to 750 turns into
  // 50 to 100, top edge first.
  return placement.rect_to_screen({static_cast<float>(std::min(rect[0], rect[2])), flip(std::max(rect[1], rect[3])),
                                   static_cast<float>(std::max(rect[0], rect[2])), flip(std::min(rect[1], rect[3]))});
}

std::array<double, 2> screen_to_pdf(const canvas::PagePlacement& placement, double page_height, ScreenPoint point) {
  const auto [u, v] = placement.screen_to_page(point[0], point[1]);
  return {u, page_height - v};
}

// Flipping y swaps which corner is the lower one, so both axes are sorted again after converting.
edit::added::Rect screen_rect_to_pdf(const canvas::PagePlacement& placement, double page_height,
                                     const ScreenRect& rect) {
  const auto a = screen_to_pdf(placement, page_height, {rect[0], rect[1]});
  const auto b = screen_to_pdf(placement, page_height, {rect[2], rect[3]});
  return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
}

ScreenRect drag_rect(const ScreenRect& rect, const Handle& handle, float dx, float dy, bool keep_aspect) {
  if (!handle.corner) return {rect[0] + dx, rect[1] + dy, rect[2] + dx, rect[3] + dy};
  // Outwards is positive for the corner's own edges.
  if (handle.left) dx = -dx;
  if (handle.top) dy = -dy;
  const float w = rect[2] - rect[0], h = rect[3] - rect[1];
  float grow_x = dx, grow_y = dy;
  // A side of zero length has no ratio, so such a rectangle is resized freely.
  if (keep_aspect && w > 0 && h > 0) {
    // A 100 by 50 item dragged outwards by 20 and 5 has ratios 1.2 and 1.1; 1.2 wins and gives 120
    // by 60. Far inwards both ratios may turn negative, and the floor stops it at 5 by 2.5.
    const float f = std::max({(w + dx) / w, (h + dy) / h, kLeastScale});
    grow_x = w * f - w;
    grow_y = h * f - h;
  }
  ScreenRect out = rect;
  if (handle.left) {
    out[0] -= grow_x;
  } else {
    out[2] += grow_x;
  }
  if (handle.top) {
    out[1] -= grow_y;
  } else {
    out[3] += grow_y;
  }
  // In a free resize the dragged edge may pass the opposite one; sorting keeps the result a valid
  // rectangle.
  return normalised(out);
}

std::array<CornerHandle, 4> corner_handles(const ScreenRect& rect) {
  std::array<CornerHandle, 4> out{};
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    const Handle& h = kCorners[i];
    out[i] = {{h.left ? rect[0] : rect[2], h.top ? rect[1] : rect[3]}, h};
  }
  return out;
}

std::optional<std::size_t> item_at(std::span<const ScreenRect> rects, ScreenPoint point) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const ScreenRect& r = rects[i];
    if (point[0] >= r[0] - kItemSlack && point[0] <= r[2] + kItemSlack && point[1] >= r[1] - kItemSlack &&
        point[1] <= r[3] + kItemSlack) {
      // No early exit: a later rectangle replaces an earlier hit.
      found = i;
    }
  }
  return found;
}

std::optional<Handle> handle_at(const ScreenRect& rect, ScreenPoint point) {
  for (const CornerHandle& corner : corner_handles(rect)) {
    if (std::hypot(point[0] - corner.point[0], point[1] - corner.point[1]) <= kHandleReach) return corner.handle;
  }
  return std::nullopt;
}

}  // namespace vl::desktop::content_ui
