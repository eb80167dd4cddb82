// The crop tool on the page canvas: a rectangle dragged on one page, the
// page outside it shaded while the drag lasts, becomes that page's crop
// box (one undo step, "Crop page"); a double-click on a page asks for its
// boxes to be set by numbers. Pure steps beside the painting handler.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <optional>

#include "cos/rect.hpp"
#include "desktop/canvas/page_input.hpp"
#include "engine/edit.hpp"

namespace vl::desktop::crop {

// A drag in progress: the page it started on and its start on screen.
struct CropDrag {
  std::uint64_t page = 0;
  std::array<float, 2> start{};
  bool operator==(const CropDrag&) const = default;
};

// A selection smaller than this on screen, on either axis, is dropped.
inline constexpr float kMinSelection = 4;

// What one frame does on one page.
struct CropStep {
  canvas::PageCursor cursor = canvas::PageCursor::Default;
  std::optional<canvas::Rect> selection;  // screen, to shade around
  std::optional<cos::Rect> crop;          // the new crop box, user space
  bool page_boxes = false;                // double-clicked on the page
};

// Disabled (the pages may not be changed): the not-allowed pointer over
// the page and nothing else. A drag starts only from a press inside the
// page; its current point is held to the page; only its own page ends it.
CropStep crop_step(std::optional<CropDrag>& drag, const canvas::PageInput& input,
                   const canvas::PagePlacement& placement, std::uint64_t page,
                   const render::inspect::PageGeometry& geometry, bool enabled);

// The engine's page-box edit that crops one page.
engine::Edit crop_edit(std::uint64_t page, const cos::Rect& box);

struct CropOutcome {
  std::optional<engine::Edit> edit;  // the crop, to apply
  bool page_boxes = false;           // double-clicked on the page
};

// The step for one drawn page with its painting and pointer shape.
CropOutcome crop_tool(ImDrawList& list, std::optional<CropDrag>& drag, const canvas::PageInput& input,
                      const canvas::PagePlacement& placement, std::uint64_t page,
                      const render::inspect::PageGeometry& geometry, bool enabled);

}  // namespace vl::desktop::crop
