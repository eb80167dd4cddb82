// The comments of one page as the canvas shows them: which are shown, the
// one under the pointer, the selected comment's resize handles and the
// rectangle it shows at while it is moved or resized, and the mapping
// between the screen and the page's PDF user space. Pure logic on the
// document's comment list and the page's placement.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "annot/geometry.hpp"
#include "annot/point.hpp"
#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/core/quick_tool.hpp"
#include "desktop/models/comment_state.hpp"
#include "render/inspect/annotation_info.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::comments {

using canvas::Rect;
using render::inspect::AnnotationInfo;

// Comments are hit this many pixels outside their rectangles; handles
// this far from their centres.
inline constexpr float kHitSlop = 3;
inline constexpr float kHandleReach = 7;
// Moves shorter than this make no edit; resizes end at least this big.
inline constexpr float kMinMove = 2;
// A vertex this near the last one placed adds none.
inline constexpr float kNearPoint = 2;
inline constexpr float kMinResize = 4;

// One page of one frame.
struct PageContext {
  QuickTool tool;
  std::uint64_t page = 0;
  canvas::PagePlacement placement;
  const render::inspect::PageGeometry* geometry = nullptr;
  std::span<const AnnotationInfo> annotations;
  bool can_comment = false;
  // Width ÷ height, as shown on the page, that a resize of the selected
  // comment keeps (a placed signature picture).
  std::optional<float> selected_aspect = std::nullopt;
};

// Nearer than kNearPoint (strictly).
bool near_point(ScreenPoint point, ScreenPoint pointer);
// Left <= x <= right and top <= y <= bottom.
bool in_rect(const Rect& rect, ScreenPoint point);
// In the rectangle grown by kHitSlop on every side, edges included.
bool in_grown_rect(const Rect& rect, ScreenPoint point);
// A click may close the shape being placed: any vertex tool but the
// connected lines, once more than two vertices are down.
bool closes_shape(CommentTool tool, std::size_t points);

// Highlight, Underline, StrikeOut and Squiggly.
bool is_text_markup(const AnnotationInfo& comment);
// Square, Circle, FreeText (not a callout), Stamp and Ink.
bool is_resizable(const AnnotationInfo& comment);

// The page's comments that can be hovered, selected and moved: neither
// replies nor pop-ups; in list order.
std::vector<const AnnotationInfo*> page_comments(const PageContext& context);
const AnnotationInfo* comment_by_index(const PageContext& context, std::uint64_t index);

annot::Point screen_to_pdf(const PageContext& context, ScreenPoint point);
ScreenPoint pdf_to_screen(const PageContext& context, annot::Point point);
annot::Rect screen_rect_to_pdf(const PageContext& context, const Rect& rect);

Rect card_screen_rect(const PageContext& context, const AnnotationInfo& comment);
// Text markup by its quadrilaterals, everything else by its card.
std::vector<Rect> hit_rects(const PageContext& context, const AnnotationInfo& comment);
// The last shown comment any of whose hit rectangles, grown by kHitSlop,
// holds the point.
const AnnotationInfo* comment_at_point(const PageContext& context, ScreenPoint point);
// Whether a press at the point goes to a comment rather than to what is
// under it: near a handle of the selected comment, or on a comment, text
// markup left out in both cases.
bool pointer_over_comment(const PageContext& context, const std::optional<CommentRef>& selection, ScreenPoint point);

struct Handle {
  std::int8_t hx = 0;
  std::int8_t hy = 0;
  bool operator==(const Handle&) const = default;
};
// Top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
inline constexpr Handle kHandles[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

ScreenPoint handle_position(const Rect& rect, Handle handle);
// The selected comment's handle within kHandleReach of the point: only a
// resizable comment on this page, and only where comments may change.
std::optional<Handle> handle_at(const PageContext& context, const std::optional<CommentRef>& selection,
                                ScreenPoint point);
// The rectangle after dragging a handle by (dx, dy): a corner with an
// aspect keeps it and at least kMinResize each way; otherwise the handle's
// sides follow. Turned over, never inverted, past the opposite side.
Rect resize_rect(const Rect& rect, Handle handle, float dx, float dy, std::optional<float> aspect);

// Where the comment shows: following the pointer while it is dragged,
// else at its card.
Rect live_rect(const PageContext& context, const AnnotationInfo& comment, const std::optional<Drag>& drag,
               std::optional<ScreenPoint> pointer);

// The point with each coordinate kept within the rectangle's range.
ScreenPoint clamp_to_rect(ScreenPoint point, const Rect& rect);

}  // namespace vl::desktop::comments
