/*
 * Paints the comment overlay of one page into an ImGui draw list, in the order hover outline,
 * selection outline with handles, then drawing preview, so later parts cover earlier ones.
 * paint_comment_overlay takes its rectangles from the comments functions, which keeps outlines in
 * line with hit testing and with a running drag. paint_preview handles only a DrawDrag on this
 * page, whose points are kept in PDF coordinates and converted on each call.
 */
#include "comment_paint.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "annot/rgb.hpp"
#include "desktop/canvas/comment_options.hpp"
#include "desktop/comment_styles.hpp"

namespace vl::desktop::canvas::detail {
namespace {

using comments::ScreenPoint;

constexpr ImU32 kAccent = IM_COL32(20, 115, 230, 255);
constexpr ImU32 kAccentSoft = IM_COL32(14, 81, 161, 179);  // every channel × 0.7
constexpr ImU32 kEraserTrail = IM_COL32(45, 45, 45, 89);   // grey 128, every channel × 0.35
constexpr float kOutlineGap = 2;
constexpr float kHandleRadius = 4.5f;
constexpr float kCloseMarkRadius = 5;
constexpr float kEraserWidth = 12;
// About 30 degrees.
constexpr float kArrowSpread = 0.52f;  // radians each side of the shaft
// Width and height before scaling; paint_preview multiplies both by s.
constexpr float kCalloutBox[2] = {160, 40};
constexpr int kEllipseSegments = 48;

ImVec2 v(ScreenPoint p) { return ImVec2(p[0], p[1]); }

void stroke_rect(ImDrawList& list, const Rect& r, float grow, float radius, ImU32 colour) {
  list.AddRect(ImVec2(r[0] - grow, r[1] - grow), ImVec2(r[2] + grow, r[3] + grow), colour, radius, 0, 1);
}

void paint_preview(ImDrawList& list, const comments::CommentState& state, const comments::PageContext& context,
                   std::optional<ScreenPoint> pointer) {
  if (!state.drag || !state.preview_look) return;
  const auto* draw = std::get_if<comments::DrawDrag>(&*state.drag);
  // An empty point list must stop here, as front and back below need an element.
  if (!draw || draw->page != context.page || draw->points.empty()) return;
  const canvas::PagePlacement& p = context.placement;
  // A quarter turn shows the page's height as its width. A 600 by 800 page turned by 90 degrees
  // and drawn 1600 pixels wide gives s = 1600 / 800 = 2.
  const float shown_width = p.rotation % 180 == 0 ? p.size.width : p.size.height;
  const float s = (p.rect[2] - p.rect[0]) / std::max(shown_width, 1.0f);
  // Keeps thin lines visible when zoomed out: width 2 at s 0.25 would be 0.5 and is raised to 1.
  const float width = std::max(static_cast<float>(state.preview_look->width) * s, 1.0f);
  const ImU32 colour = comments::to_color32(state.preview_look->color);
  std::vector<ImVec2> points;
  for (const annot::Point& point : draw->points) points.push_back(v(comments::pdf_to_screen(context, point)));
  const ImVec2 first = points.front(), last = points.back();
  switch (draw->tool) {
    case CommentTool::Ink: list.AddPolyline(points.data(), static_cast<int>(points.size()), colour, 0, width); break;
    case CommentTool::Eraser:
      list.AddPolyline(points.data(), static_cast<int>(points.size()), kEraserTrail, 0, kEraserWidth);
      break;
    case CommentTool::Line:
    case CommentTool::Arrow: {
      if (points.size() < 2) break;
      list.AddLine(first, last, colour, width);
      if (draw->tool != CommentTool::Arrow) break;
      // (dx, dy) points from the tip, which is the last point, back to the start. When both
      // coincide, the direction stays 0 instead of dividing by zero, and the head collapses onto
      // the tip.
      const float dx = first.x - last.x, dy = first.y - last.y, length = std::hypot(dx, dy);
      const float ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
      // Grows with the line and the page's scale: width 2 at s 1.5 gives (2 * 3 + 6) * 1.5 = 18
      // pixels.
      const float head = (static_cast<float>(state.preview_look->width) * 3 + 6) * s;
      for (const float t : {kArrowSpread, -kArrowSpread}) {
        // Rotates the backward direction by t, once to each side of the shaft.
        const float rx = ux * std::cos(t) - uy * std::sin(t), ry = ux * std::sin(t) + uy * std::cos(t);
        list.AddLine(last, ImVec2(last.x + head * rx, last.y + head * ry), colour, width);
      }
      break;
    }
    case CommentTool::Square:
    case CommentTool::Circle: {
      if (points.size() < 2) break;
      const ImVec2 lo(std::min(first.x, last.x), std::min(first.y, last.y));
      const ImVec2 hi(std::max(first.x, last.x), std::max(first.y, last.y));
      if (draw->tool == CommentTool::Square) {
        // Inside the edge, like the comment's own border.
        const float in = width / 2;
        list.AddRect(ImVec2(lo.x + in, lo.y + in), ImVec2(hi.x - in, hi.y - in), colour, 0, 0, width);
      } else {
        const ImVec2 c((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
        std::vector<ImVec2> ring;
        for (int i = 0; i < kEllipseSegments; ++i) {
          const float a = 2 * static_cast<float>(M_PI) * static_cast<float>(i) / kEllipseSegments;
          ring.emplace_back(c.x + (hi.x - lo.x) / 2 * std::cos(a), c.y + (hi.y - lo.y) / 2 * std::sin(a));
        }
        list.AddPolyline(ring.data(), kEllipseSegments, colour, ImDrawFlags_Closed, width);
      }
      break;
    }
    case CommentTool::Polygon:
    case CommentTool::Polyline:
    case CommentTool::Cloud: {
      std::vector<ImVec2> path = points;
      // The pointer adds a segment that isn't placed yet. It goes into path, not points, so it
      // doesn't count towards the closing mark.
      if (pointer) path.push_back(v(*pointer));
      list.AddPolyline(path.data(), static_cast<int>(path.size()), colour, 0, width);
      // The same condition as closes_shape; the two must change together.
      if (draw->tool != CommentTool::Polyline && points.size() > 2)
        list.AddCircle(first, kCloseMarkRadius, kAccent, 0, 1);
      break;
    }
    case CommentTool::Callout: {
      if (points.size() < 2) break;
      list.AddLine(first, last, colour, width);
      const float in = width / 2;
      // The last point is the box's top-left corner; the inset keeps the border inside the box.
      list.AddRect(ImVec2(last.x + in, last.y + in),
                   ImVec2(last.x + kCalloutBox[0] * s - in, last.y + kCalloutBox[1] * s - in), colour, 0, 0, width);
      break;
    }
    default: break;
  }
}

}  // namespace

void paint_comment_overlay(ImDrawList& list, const comments::CommentState& state, const comments::PageContext& context,
                           std::optional<ScreenPoint> pointer) {
  // The conversions below dereference the geometry.
  if (!context.geometry) return;
  const std::optional<comments::CommentRef> selected = state.selection;
  if (!state.drag && pointer && context.tool.tag == QuickToolTag::None) {
    const comments::AnnotationInfo* over = comments::comment_at_point(context, *pointer);
    // An empty selection differs from any CommentRef, so the outline also shows when nothing is
    // selected.
    if (over && selected != comments::CommentRef{context.page, over->index}) {
      // Outside the rectangle: the 1-pixel line's centre half a pixel out.
      for (const Rect& r : comments::hit_rects(context, *over))
        stroke_rect(list, r, kOutlineGap + 0.5f, 2, kAccentSoft);
    }
  }
  const comments::AnnotationInfo* comment =
      selected && selected->page == context.page ? comments::comment_by_index(context, selected->index) : nullptr;
  if (comment && comments::is_text_markup(*comment) && !comment->quad_points.empty()) {
    for (const Rect& r : comments::hit_rects(context, *comment)) stroke_rect(list, r, kOutlineGap, 0, kAccent);
  } else if (comment) {
    // live_rect makes the outline and handles follow the pointer during a move or resize.
    const Rect live = comments::live_rect(context, *comment, state.drag, pointer);
    stroke_rect(list, live, kOutlineGap, 0, kAccent);
    // The same two tests as in handle_at, so handles are painted only on a comment whose handles
    // can be grabbed.
    if (context.can_comment && comments::is_resizable(*comment)) {
      for (const comments::Handle handle : comments::kHandles) {
        const ImVec2 at = v(comments::handle_position(live, handle));
        list.AddCircleFilled(at, kHandleRadius, IM_COL32_WHITE);
        list.AddCircle(at, kHandleRadius, kAccent, 0, 1);
      }
    }
  }
  paint_preview(list, state, context, pointer);
}

}  // namespace vl::desktop::canvas::detail
