/*
 * Answers which image or corner a screen point meets, and computes the box a drag gives. A drag
 * keeps only its kind and anchor; the preview is worked out afresh from the unchanged box, the
 * press and the current pointer, so no error builds up over the frames. Boxes keep the order of
 * the image list, which lets an index into one serve for the other.
 */
#include "image_hit.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/canvas/page_overlays.hpp"

namespace vl::desktop::edit_text {

// The order matters: corner i lies opposite corner 3 - i, which drag_start uses to find the
// anchor, and the resize cursors are chosen by the same index.
std::array<std::array<float, 2>, 4> corners(const canvas::Rect& box) {
  return {{{box[0], box[1]}, {box[2], box[1]}, {box[0], box[3]}, {box[2], box[3]}}};
}

std::optional<std::size_t> corner_at(const canvas::Rect& box, std::array<float, 2> point) {
  const std::array<std::array<float, 2>, 4> all = corners(box);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (std::hypot(point[0] - all[i][0], point[1] - all[i][1]) < kCornerReach) return i;
  }
  return std::nullopt;
}

std::optional<ImageDrag> drag_start(const canvas::Rect& box, std::array<float, 2> press) {
  // Corners are asked before the inside, as their reach covers part of the box too: a press 3 px
  // inside a corner resizes and does not move.
  if (const std::optional<std::size_t> corner = corner_at(box, press)) {
    // Top-left and bottom-right face each other, as do the other two.
    return ImageDrag{ImageDragKind::Resize, corners(box)[3 - *corner]};
  }
  if (press[0] >= box[0] && press[0] <= box[2] && press[1] >= box[1] && press[1] <= box[3]) {
    return ImageDrag{ImageDragKind::Move, {}};
  }
  return std::nullopt;
}

std::optional<std::size_t> image_at(std::span<const canvas::Rect> boxes, std::array<float, 2> point) {
  // Counts down from the end so that the topmost image wins; the test before the decrement also
  // ends the loop at once for an empty list.
  for (std::size_t i = boxes.size(); i-- > 0;) {
    const canvas::Rect& b = boxes[i];
    if (point[0] >= b[0] && point[0] <= b[2] && point[1] >= b[1] && point[1] <= b[3]) return i;
  }
  return std::nullopt;
}

canvas::Rect image_preview(const canvas::Rect& box, const ImageDrag& drag, std::array<float, 2> press,
                           std::array<float, 2> pointer) {
  if (drag.kind == ImageDragKind::Move) {
    const float dx = pointer[0] - press[0], dy = pointer[1] - press[1];
    return {box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy};
  }
  // At least one pixel each way, so that a flat or empty box does not divide by zero below.
  const float w = std::max(box[2] - box[0], 1.0f), h = std::max(box[3] - box[1], 1.0f);
  const auto [ax, ay] = drag.anchor;
  // The axis pulled further decides for both. A 100 by 50 box anchored at (0, 0) with the pointer
  // at (150, 60) has ratios 1.5 and 1.2, so it becomes 150 by 75.
  const float s = std::max({std::abs(pointer[0] - ax) / w, std::abs(pointer[1] - ay) / h, kLeastScale});
  const float sw = w * s, sh = h * s;
  // The box lies on the pointer's side of the anchor, so pulling a corner past the anchor carries
  // the box over to the other side without mirroring the picture.
  const float x0 = ax > pointer[0] ? ax - sw : ax;
  const float y0 = ay > pointer[1] ? ay - sh : ay;
  return {x0, y0, x0 + sw, y0 + sh};
}

std::vector<canvas::Rect> image_screen_boxes(const canvas::PagePlacement& placement,
                                             const render::inspect::PageGeometry& geometry,
                                             std::span<const edit::images::ImageObject> images) {
  std::vector<canvas::Rect> boxes;
  boxes.reserve(images.size());
  for (const edit::images::ImageObject& image : images) {
    const render::Rect r{static_cast<float>(image.rect[0]), static_cast<float>(image.rect[1]),
                         static_cast<float>(image.rect[2]), static_cast<float>(image.rect[3])};
    boxes.push_back(canvas::pdf_rect_to_screen(placement, geometry, r));
  }
  return boxes;
}

std::string saved_image_name(std::uint64_t page, std::size_t index, std::string_view extension) {
  return "Image page " + std::to_string(page + 1) + " #" + std::to_string(index + 1) + "." + std::string(extension);
}

std::span<const ImageTurnEntry> image_turns() {
  using engine::ImageAction;
  // Static, because the returned span points into this array.
  static const ImageTurnEntry kTurns[] = {
      {"Rotate Clockwise", {ImageAction::Rotate{1}}},
      {"Rotate Counterclockwise", {ImageAction::Rotate{3}}},
      {"Flip Horizontal", {ImageAction::Flip{true}}},
      {"Flip Vertical", {ImageAction::Flip{false}}},
  };
  return kTurns;
}

}  // namespace vl::desktop::edit_text
