/*
 * Finds which paragraph box the pointer is on and in which drag mode, previews the dragged box on
 * the screen, and turns the finished drag into an engine edit. The functions share no state: the
 * mode found by the hit is handed on to the preview and the edit.
 */
#include "paragraph_hit.hpp"

#include <algorithm>

namespace vl::desktop::edit_text {

std::optional<DragMode> edge_hit(const canvas::Rect& box, std::array<float, 2> point) {
  const auto [px, py] = point;
  if (py < box[1] - kEdgeReach || py > box[3] + kEdgeReach) return std::nullopt;
  // A quarter at most from each side leaves the middle half for moving: a box 100 wide answers 6
  // inside, one 16 wide only 4.
  const float inside = std::min(kEdgeReach, (box[2] - box[0]) / 4);
  const float from_left = px - box[0], from_right = box[2] - px;
  const bool left = from_left >= -kEdgeReach && from_left <= inside;
  const bool right = from_right >= -kEdgeReach && from_right <= inside;
  if (left && right) return from_left <= from_right ? DragMode::LeftEdge : DragMode::RightEdge;
  if (left) return DragMode::LeftEdge;
  if (right) return DragMode::RightEdge;
  return std::nullopt;
}

std::optional<ParagraphHit> paragraph_hit(std::span<const canvas::Rect> boxes, std::array<float, 2> point, bool edges) {
  for (std::size_t i = boxes.size(); i-- > 0;) {
    const canvas::Rect& box = boxes[i];
    // Edges go first because their inner reach overlaps the inside of the box, which would
    // otherwise always answer Move.
    if (edges) {
      if (const std::optional<DragMode> edge = edge_hit(box, point)) return ParagraphHit{i, *edge};
    }
    if (point[0] >= box[0] && point[0] <= box[2] && point[1] >= box[1] && point[1] <= box[3]) {
      return ParagraphHit{i, DragMode::Move};
    }
  }
  return std::nullopt;
}

canvas::Rect drag_preview(const canvas::Rect& box, DragMode mode, float dx, float dy) {
  switch (mode) {
    case DragMode::Move: return {box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy};
    // The far edge stays and the dragged one stops short of it: a box from 100 to 200 with dx 95
    // gets its left edge at 188, not 195.
    case DragMode::LeftEdge: return {std::min(box[0] + dx, box[2] - kNarrowest), box[1], box[2], box[3]};
    case DragMode::RightEdge: return {box[0], box[1], std::max(box[2] + dx, box[0] + kNarrowest), box[3]};
  }
  return box;
}

std::optional<engine::EditParagraph> drag_edit(std::uint64_t page, std::size_t run, double run_width, DragMode mode,
                                               const cos::Rect& before, const cos::Rect& after) {
  if (before == after) return std::nullopt;
  engine::EditParagraph edit;
  edit.page = page;
  edit.paragraph = run;
  if (mode == DragMode::Move) {
    edit.change.offset = std::pair{after.x0 - before.x0, after.y0 - before.y0};
  } else {
    // The run's width changes by as much as the box does and need not equal it: 180 with a box
    // going from 200 to 150 gives 130.
    edit.change.width = run_width + (after.x1 - after.x0) - (before.x1 - before.x0);
    if (after.x0 != before.x0) edit.change.offset = std::pair{after.x0 - before.x0, 0.0};
  }
  return edit;
}

}  // namespace vl::desktop::edit_text
