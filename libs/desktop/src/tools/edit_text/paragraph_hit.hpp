// Where the pointer is over a page's paragraphs, and what a drag of one
// makes of it: pure geometry on screen boxes (x0, y0, x1, y1, y down) and
// page boxes (points, y up).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "desktop/canvas/page_layout.hpp"
#include "engine/content_edits.hpp"

namespace vl::desktop::edit_text {

enum class DragMode : std::uint8_t { Move = 0, LeftEdge = 1, RightEdge = 2 };

// How far outside a box an edge still answers, and the most it reaches
// inside (a quarter of the box when that is less).
inline constexpr float kEdgeReach = 6;
// A rewrapped or moved preview is never narrower.
inline constexpr float kNarrowest = 12;

struct ParagraphHit {
  std::size_t run = 0;
  DragMode mode = DragMode::Move;
  bool operator==(const ParagraphHit&) const = default;
};

// The left or right edge near the point; none otherwise (Move never).
std::optional<DragMode> edge_hit(const canvas::Rect& box, std::array<float, 2> point);

// The last box that answers wins: on an edge (when edges are allowed), or
// inside it, bounds included.
std::optional<ParagraphHit> paragraph_hit(std::span<const canvas::Rect> boxes, std::array<float, 2> point, bool edges);

// The box as the drag has it with the pointer moved by (dx, dy).
canvas::Rect drag_preview(const canvas::Rect& box, DragMode mode, float dx, float dy);

// "Edit text" for a drag of paragraph `run` from `before` to `after` (page
// boxes) when they differ: a move by the change of the lower-left corner,
// or a rewrap to the run's width plus the change of width, moved by the
// change of the left edge; the paragraph keeps its text.
std::optional<engine::EditParagraph> drag_edit(std::uint64_t page, std::size_t run, double run_width, DragMode mode,
                                               const cos::Rect& before, const cos::Rect& after);

}  // namespace vl::desktop::edit_text
