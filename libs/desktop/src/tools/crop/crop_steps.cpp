/*
 * Works out what one frame of input means for one drawn page, then paints it and wraps a finished
 * crop as an engine edit. crop_step decides and draws nothing; crop_tool runs it and acts on its
 * result. The drag is owned by the caller and carried from frame to frame, so the same drag must
 * be passed in for each page of a document.
 */
#include "crop_steps.hpp"

#include <algorithm>

namespace vl::desktop::crop {
namespace {

constexpr ImU32 kShade = IM_COL32(0, 0, 0, 70);
constexpr ImU32 kOutline = IM_COL32(20, 115, 230, 255);

// Shades the page around the selection s in four bands that do not overlap, since overlapping
// translucent fills would look darker. The top and bottom bands take the page's full width, the
// side ones only the selection's height. On a page of 0,0 to 100,200 with s at 20,50 to 60,90 they
// are 0,0-100,50, then 0,90-100,200, 0,50-20,90 and 60,50-100,90.
void paint(ImDrawList& list, const canvas::Rect& page, const canvas::Rect& s) {
  const auto fill = [&](float x0, float y0, float x1, float y1) {
    list.AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y1), kShade, 0);
  };
  fill(page[0], page[1], page[2], s[1]);
  fill(page[0], s[3], page[2], page[3]);
  fill(page[0], s[1], s[0], s[3]);
  fill(s[2], s[1], page[2], s[3]);
  list.AddRect(ImVec2(s[0], s[1]), ImVec2(s[2], s[3]), kOutline, 0, 0, 1);
}

}  // namespace

CropStep crop_step(std::optional<CropDrag>& drag, const canvas::PageInput& input,
                   const canvas::PagePlacement& placement, std::uint64_t page,
                   const render::inspect::PageGeometry& geometry, bool enabled) {
  CropStep step;
  const canvas::Rect& rect = placement.rect;
  const bool inside = input.pointer && canvas::holds(rect, *input.pointer);
  if (inside) step.cursor = enabled ? canvas::PageCursor::Crosshair : canvas::PageCursor::NotAllowed;
  if (!enabled) return step;
  // From the press, not from where the pointer passed the drag threshold,
  // so that the crop begins where the user pressed.
  if (input.drag_started && canvas::holds(rect, input.press_origin)) drag = CropDrag{page, input.press_origin};
  // Other pages drawn in the same frame leave the drag alone, so they can neither paint it nor end
  // it.
  if (drag && drag->page == page) {
    if (input.pointer) {
      // With a page from x 100 to 500, a pointer at 620 counts as 500, so the crop cannot reach
      // beyond the page.
      const std::array<float, 2> current{std::clamp((*input.pointer)[0], rect[0], rect[2]),
                                         std::clamp((*input.pointer)[1], rect[1], rect[3])};
      step.selection = canvas::span_of(drag->start, current);
    }
    if (input.drag_stopped) {
      // Ended even where the pointer is not known, so that no stale
      // selection stays painted over the page.
      drag.reset();
      const std::optional<canvas::Rect>& s = step.selection;
      // Both sides must reach the minimum: 200 by 3 pixels crops nothing, 4 by 4 does. A release
      // without a known pointer has no selection and crops nothing either.
      if (s && (*s)[2] - (*s)[0] >= kMinSelection && (*s)[3] - (*s)[1] >= kMinSelection) {
        step.crop = canvas::screen_rect_to_pdf(placement, geometry, *s);
      }
    }
  }
  step.page_boxes = input.double_clicked && inside;
  return step;
}

engine::Edit crop_edit(std::uint64_t page, const cos::Rect& box) {
  return engine::SetPageBoxes{organize::boxes::BoxKind::CropBox, organize::boxes::BoxChange(box), {page}, true};
}

CropOutcome crop_tool(ImDrawList& list, std::optional<CropDrag>& drag, const canvas::PageInput& input,
                      const canvas::PagePlacement& placement, std::uint64_t page,
                      const render::inspect::PageGeometry& geometry, bool enabled) {
  const CropStep step = crop_step(drag, input, placement, page, geometry, enabled);
  canvas::show_cursor(step.cursor);
  if (step.selection) paint(list, placement.rect, *step.selection);
  CropOutcome outcome{std::nullopt, step.page_boxes};
  if (step.crop) outcome.edit = crop_edit(page, *step.crop);
  return outcome;
}

}  // namespace vl::desktop::crop
