/*
 * Turns one page's pointer input into a step of a rectangle drag, and reports whether the pointer
 * is claimed, what to outline and which area resulted. The caller owns the drag and passes it in
 * again on the next call, so nothing is kept here between calls. A drag ends by being cleared
 * first, then its band is clipped to the page and measured.
 */
#include "redact_area.hpp"

#include <algorithm>

#include "desktop/canvas/page_layout.hpp"
#include "desktop/canvas/text_selection.hpp"

namespace vl::desktop::redact_ui {
namespace {

// Without extracted text no point counts as over text, so a drag may then start anywhere on the
// page.
bool over_text(const render::text::PageText* text, const canvas::PagePlacement& placement, std::array<float, 2> point) {
  return text && canvas::glyph_under(*text, placement.screen_to_page(point[0], point[1])).has_value();
}

// The rectangle held to the page; none when nothing of it is on the page.
std::optional<canvas::Rect> on_page(const canvas::Rect& page, const canvas::Rect& r) {
  // For a page {0, 0, 100, 100}, a band {90, 90, 120, 130} becomes {90, 90, 100, 100}.
  const canvas::Rect clipped{std::max(r[0], page[0]), std::max(r[1], page[1]), std::min(r[2], page[2]),
                             std::min(r[3], page[3])};
  if (clipped[2] <= clipped[0] || clipped[3] <= clipped[1]) return std::nullopt;
  return clipped;
}

}  // namespace

AreaStep area_step(std::optional<AreaDrag>& drag, const canvas::PageInput& input,
                   const canvas::PagePlacement& placement, std::uint64_t page,
                   const render::inspect::PageGeometry& geometry, const render::text::PageText* text) {
  AreaStep step;
  const canvas::Rect& rect = placement.rect;
  if (drag && drag->page == page) {
    step.taken = true;
    // With no pointer the band shrinks to the start point, so a drag ending that way yields no
    // area.
    const std::array<float, 2> end = input.pointer.value_or(drag->start);
    const canvas::Rect band = canvas::span_of(drag->start, end);
    if (!input.drag_stopped && input.held) {
      step.rubber_band = band;
      return step;
    }
    drag.reset();
    const std::optional<canvas::Rect> clipped = on_page(rect, band);
    // The size is tested after clipping, so a long drag that leaves less than kMinArea on the page
    // places nothing.
    if (clipped && (*clipped)[2] - (*clipped)[0] >= kMinArea && (*clipped)[3] - (*clipped)[1] >= kMinArea) {
      const cos::Rect box = canvas::screen_rect_to_pdf(placement, geometry, *clipped);
      // Corner order is x0/x1 along y1 first, then x0/x1 along y0.
      step.area = annot::Quad{box.x0, box.y1, box.x1, box.y1, box.x0, box.y0, box.x1, box.y0};
    }
    return step;
  }
  if (!input.pointer || !canvas::holds(rect, *input.pointer)) return step;
  step.crosshair = !over_text(text, placement, *input.pointer);
  if (input.drag_started) {
    // The press point decides, not the current pointer, which may have moved on or off a word
    // before the drag counted.
    const std::array<float, 2> start = input.press_origin;
    if (canvas::holds(rect, start) && !over_text(text, placement, start)) {
      drag = AreaDrag{page, start};
      step.taken = true;
    }
  }
  return step;
}

}  // namespace vl::desktop::redact_ui
