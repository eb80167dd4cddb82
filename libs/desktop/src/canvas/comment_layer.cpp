/*
 * Works out where a page's comments lie on screen and what the pointer touches, and converts
 * between screen and PDF coordinates. Lookups start from page_comments; card_screen_rect and
 * hit_rects turn a comment into screen rectangles, which comment_at_point and handle_at test
 * against the pointer. During a drag, live_rect derives the moved or resized rectangle from the
 * drag's start and the current pointer. The functions keep no state.
 */
#include "desktop/canvas/comment_layer.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/canvas/page_overlays.hpp"

namespace vl::desktop::comments {
namespace {

Rect grown(const Rect& r, float d) { return {r[0] - d, r[1] - d, r[2] + d, r[3] + d}; }

Rect normalised(float x0, float y0, float x1, float y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

Rect translated(const Rect& r, float dx, float dy) { return {r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy}; }

Rect pdf_to_screen_rect(const PageContext& context, const render::Rect& rect) {
  return canvas::pdf_rect_to_screen(context.placement, *context.geometry, rect);
}

}  // namespace

bool near_point(ScreenPoint point, ScreenPoint pointer) {
  return std::hypot(point[0] - pointer[0], point[1] - pointer[1]) < kNearPoint;
}

bool in_rect(const Rect& rect, ScreenPoint point) {
  return rect[0] <= point[0] && point[0] <= rect[2] && rect[1] <= point[1] && point[1] <= rect[3];
}

bool in_grown_rect(const Rect& rect, ScreenPoint point) { return in_rect(grown(rect, kHitSlop), point); }

bool closes_shape(CommentTool tool, std::size_t points) { return tool != CommentTool::Polyline && points > 2; }

bool is_text_markup(const AnnotationInfo& comment) {
  return comment.subtype == "Highlight" || comment.subtype == "Underline" || comment.subtype == "StrikeOut" ||
         comment.subtype == "Squiggly";
}

bool is_resizable(const AnnotationInfo& comment) {
  const std::string& s = comment.subtype;
  const bool kind = s == "Square" || s == "Circle" || s == "FreeText" || s == "Stamp" || s == "Ink";
  return kind && comment.intent != "FreeTextCallout";
}

// Returns pointers into context.annotations, in its order, so they last no longer than its
// elements. Replies and popups are left out. Without geometry the list is empty, which keeps
// comment_by_index, comment_at_point and handle_at away from the conversions that dereference
// context.geometry.
std::vector<const AnnotationInfo*> page_comments(const PageContext& context) {
  std::vector<const AnnotationInfo*> shown;
  if (!context.geometry) return shown;
  for (const AnnotationInfo& comment : context.annotations) {
    if (comment.page == context.page && !comment.in_reply_to && comment.subtype != "Popup") shown.push_back(&comment);
  }
  return shown;
}

const AnnotationInfo* comment_by_index(const PageContext& context, std::uint64_t index) {
  for (const AnnotationInfo* comment : page_comments(context)) {
    if (comment->index == index) return comment;
  }
  return nullptr;
}

annot::Point screen_to_pdf(const PageContext& context, ScreenPoint point) {
  const auto [u, v] = context.placement.screen_to_page(point[0], point[1]);
  const auto [x, y] = context.geometry->pixel_to_page(u, v);
  return {x, y};
}

ScreenPoint pdf_to_screen(const PageContext& context, annot::Point point) {
  const auto [a, b] = context.geometry->page_to_pixel(point.x, point.y);
  // The floor of 1 avoids dividing by a zero page size. Page pixel 150 on a page 600 wide becomes
  // the fraction 0.25.
  const double w = std::max(context.geometry->width, 1.0f), h = std::max(context.geometry->height, 1.0f);
  return context.placement.unit_to_screen(static_cast<float>(a / w), static_cast<float>(b / h));
}

annot::Rect screen_rect_to_pdf(const PageContext& context, const Rect& rect) {
  const annot::Point a = screen_to_pdf(context, {rect[0], rect[1]});
  const annot::Point b = screen_to_pdf(context, {rect[2], rect[3]});
  // PDF y runs upwards and the page may be rotated, so the converted corners can swap order; min
  // and max sort them again.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Rect card_screen_rect(const PageContext& context, const AnnotationInfo& comment) {
  return pdf_to_screen_rect(context, comment.rect);
}

std::vector<Rect> hit_rects(const PageContext& context, const AnnotationInfo& comment) {
  if (!is_text_markup(comment) || comment.quad_points.empty()) return {card_screen_rect(context, comment)};
  std::vector<Rect> rects;
  for (const std::array<float, 8>& q : comment.quad_points) {
    // Corners alternate x and y, and each quad is reduced to its bounding box whatever the order
    // of its corners: x values 10, 90, 10, 90 give 10 to 90.
    const auto [x0, x1] = std::minmax({q[0], q[2], q[4], q[6]});
    const auto [y0, y1] = std::minmax({q[1], q[3], q[5], q[7]});
    rects.push_back(pdf_to_screen_rect(context, {x0, y0, x1, y1}));
  }
  return rects;
}

const AnnotationInfo* comment_at_point(const PageContext& context, ScreenPoint point) {
  const AnnotationInfo* found = nullptr;
  for (const AnnotationInfo* comment : page_comments(context)) {
    const std::vector<Rect> rects = hit_rects(context, *comment);
    if (std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return in_grown_rect(r, point); })) {
      // The loop goes on after a match, so of overlapping comments the last in the list wins.
      found = comment;
    }
  }
  return found;
}

bool pointer_over_comment(const PageContext& context, const std::optional<CommentRef>& selection, ScreenPoint point) {
  // Handles go first, so a text markup lying over a handle of the selected comment doesn't hide
  // it. A handle found implies that selection holds a value, so the dereference below is valid.
  if (handle_at(context, selection, point)) {
    const AnnotationInfo* selected = comment_by_index(context, selection->index);
    if (selected && !is_text_markup(*selected)) return true;
  }
  const AnnotationInfo* comment = comment_at_point(context, point);
  return comment && !is_text_markup(*comment);
}

ScreenPoint handle_position(const Rect& rect, Handle handle) {
  const auto along = [](float lo, float hi, std::int8_t h) { return h < 0 ? lo : h > 0 ? hi : (lo + hi) / 2; };
  return {along(rect[0], rect[2], handle.hx), along(rect[1], rect[3], handle.hy)};
}

std::optional<Handle> handle_at(const PageContext& context, const std::optional<CommentRef>& selection,
                                ScreenPoint point) {
  if (!selection || selection->page != context.page || !context.can_comment) return std::nullopt;
  const AnnotationInfo* comment = comment_by_index(context, selection->index);
  if (!comment || !is_resizable(*comment)) return std::nullopt;
  const Rect card = card_screen_rect(context, *comment);
  // On a small card several handles can be in reach; the first in kHandles order wins.
  for (const Handle handle : kHandles) {
    const ScreenPoint at = handle_position(card, handle);
    if (std::hypot(at[0] - point[0], at[1] - point[1]) <= kHandleReach) return handle;
  }
  return std::nullopt;
}

Rect resize_rect(const Rect& rect, Handle handle, float dx, float dy, std::optional<float> aspect) {
  // Only corner handles keep the aspect, which is width over height. Edge handles, or a missing or
  // non-positive aspect, take the free path below.
  if (handle.hx != 0 && handle.hy != 0 && aspect && *aspect > 0) {
    const float r = *aspect;
    const float w = rect[2] - rect[0] + handle.hx * dx, h = rect[3] - rect[1] + handle.hy * dy;
    // The larger of the two candidate widths wins, and the minimums keep both m and m / r at
    // kMinResize or more. For {0, 0, 100, 50}, handle (1, 1), r 2 and dx 20, w is 120 and h * r is
    // 100; if the minimums are smaller, the result is {0, 0, 120, 60}, with the opposite corner
    // fixed.
    const float m = std::max({w, h * r, kMinResize, kMinResize * r});
    const ScreenPoint anchor =
        handle_position(rect, {static_cast<std::int8_t>(-handle.hx), static_cast<std::int8_t>(-handle.hy)});
    return normalised(anchor[0], anchor[1], anchor[0] + handle.hx * m, anchor[1] + handle.hy * m / r);
  }
  // No minimum size applies here. An edge dragged past its opposite is sorted by normalised: x
  // from 0 to 100 with the right edge moved by -130 becomes -30 to 0.
  float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
  (handle.hx < 0 ? x0 : x1) += handle.hx != 0 ? dx : 0;
  (handle.hy < 0 ? y0 : y1) += handle.hy != 0 ? dy : 0;
  return normalised(x0, y0, x1, y1);
}

Rect live_rect(const PageContext& context, const AnnotationInfo& comment, const std::optional<Drag>& drag,
               std::optional<ScreenPoint> pointer) {
  // Page and index must both match, so a drag of another comment leaves this card in place.
  const CommentRef self{context.page, comment.index};
  const Rect card = card_screen_rect(context, comment);
  if (pointer && drag) {
    if (const auto* move = std::get_if<MoveDrag>(&*drag); move && move->comment == self) {
      return translated(card, (*pointer)[0] - move->start[0], (*pointer)[1] - move->start[1]);
    }
    if (const auto* resize = std::get_if<ResizeDrag>(&*drag); resize && resize->comment == self) {
      return resize_rect(card, {resize->hx, resize->hy}, (*pointer)[0] - resize->start[0],
                         (*pointer)[1] - resize->start[1], resize->aspect);
    }
  }
  return card;
}

// rect must be ordered low to high, since std::clamp is undefined when its lower bound exceeds the
// upper.
ScreenPoint clamp_to_rect(ScreenPoint point, const Rect& rect) {
  return {std::clamp(point[0], rect[0], rect[2]), std::clamp(point[1], rect[1], rect[3])};
}

}  // namespace vl::desktop::comments
