// Where the pointer is over a page's images and what a drag of the picked
// one makes of it: pure geometry on screen boxes (x0, y0, x1, y1, y down),
// and the image menu's turns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/models/image_selection.hpp"
#include "edit/images.hpp"
#include "engine/content_edits.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::edit_text {

// A corner answers a press nearer than this (pixels); its handle is a
// square of this side.
inline constexpr float kCornerReach = 8;
// A resize never makes the image smaller than this part of it.
inline constexpr float kLeastScale = 0.05f;

// Top-left, top-right, bottom-left, bottom-right.
std::array<std::array<float, 2>, 4> corners(const canvas::Rect& box);

// The first corner, in that order, nearer to the point than the reach.
std::optional<std::size_t> corner_at(const canvas::Rect& box, std::array<float, 2> point);

// What a drag pressed there starts: a resize anchored at the corner
// opposite a grabbed one, else a move from inside the box (bounds
// included), else nothing.
std::optional<ImageDrag> drag_start(const canvas::Rect& box, std::array<float, 2> press);

// The last box holding the point (the topmost drawn).
std::optional<std::size_t> image_at(std::span<const canvas::Rect> boxes, std::array<float, 2> point);

// The box as the drag has it with the pointer there: moved by the
// pointer's travel, or scaled about the anchor with its proportions kept,
// towards the pointer's side of the anchor, never below the least scale.
canvas::Rect image_preview(const canvas::Rect& box, const ImageDrag& drag, std::array<float, 2> press,
                           std::array<float, 2> pointer);

// The images' boxes on the screen, in their order.
std::vector<canvas::Rect> image_screen_boxes(const canvas::PagePlacement& placement,
                                             const render::inspect::PageGeometry& geometry,
                                             std::span<const edit::images::ImageObject> images);

// Only raster images have a picture to replace or save; form artwork not.
inline bool is_raster(const edit::images::ImageObject& image) { return !image.is_form; }

// "Image page 3 #2.png": what saving the second image of page 3 proposes.
std::string saved_image_name(std::uint64_t page, std::size_t index, std::string_view extension);

// The menu's turns and flips, in the menu's order.
struct ImageTurnEntry {
  std::string_view label;
  engine::ImageAction action;
};
std::span<const ImageTurnEntry> image_turns();

}  // namespace vl::desktop::edit_text
