/*
 * Draws the outlines and corner handles over one page's added items, reading the edit state
 * without changing it. Rectangles come from item_rects, as they do for input, so the marks sit
 * where the hit tests look. A selected item gets the accent outline with handles, and a hovered
 * one that is not selected gets the thinner outline.
 */
#include "content_paint.hpp"

#include <imgui.h>

namespace vl::desktop::content_ui {
namespace {

constexpr ImU32 kAccent = IM_COL32(20, 115, 230, 255);
// The hover outline: the accent with every channel at 70 %.
constexpr ImU32 kHover = IM_COL32(14, 80, 161, 178);
constexpr ImU32 kHandleFill = IM_COL32(255, 255, 255, 255);
constexpr float kHandleRadius = 3.5f;
constexpr float kSelectedLine = 1.5f;
constexpr float kHoverLine = 1;
constexpr float kGrow = 1;

// An outline of the rectangle grown by 1, its stroke outside.
void outline(ImDrawList& list, const ScreenRect& r, ImU32 colour, float width) {
  // A stroke is centred on its path, so half its width is added: a 1.5 line runs 1.75 out and its
  // inner edge stays 1 from the item.
  const float out = kGrow + width / 2;
  list.AddRect(ImVec2(r[0] - out, r[1] - out), ImVec2(r[2] + out, r[3] + out), colour, 0, 0, width);
}

}  // namespace

void paint_items(ImDrawList& list, const ContentEditState& state, const ItemsPage& page,
                 std::optional<ScreenPoint> pointer) {
  const std::vector<edit::added::AddedItem> items = page_items(page.entries, page.page);
  const std::vector<ScreenRect> rects = item_rects(page, items);
  const std::optional<std::size_t> hovered = pointer ? item_at(rects, *pointer) : std::nullopt;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A new box has no item, so its empty optional equals no index and nothing is skipped.
    if (state.editing && state.editing->page == page.page && state.editing->item == i) continue;
    const bool selected = state.selected == ItemRef{page.page, i};
    ScreenRect r = rects[i];
    if (selected && state.drag && state.drag->page == page.page && pointer) {
      // The same drag_rect call as in finish_drag, so the preview follows the rule that makes the
      // final rectangle.
      r = drag_rect(r, state.drag->handle, (*pointer)[0] - state.drag->start[0], (*pointer)[1] - state.drag->start[1],
                    items[i].image() != nullptr);
    }
    if (selected) {
      outline(list, r, kAccent, kSelectedLine);
      for (const CornerHandle& corner : corner_handles(r)) {
        const ImVec2 at(corner.point[0], corner.point[1]);
        list.AddCircleFilled(at, kHandleRadius, kHandleFill);
        list.AddCircle(at, kHandleRadius, kAccent, 0, kSelectedLine);
      }
    } else if (hovered == i) {
      outline(list, r, kHover, kHoverLine);
    }
  }
}

}  // namespace vl::desktop::content_ui
