/*
 * Feeds each page's pointer input to the shared text selection and paints the highlight. The
 * selection, extracted text and finished flag live in the view's canvas state, where other tools
 * read them; this class adds just the click count per document. pointer() raises the flag and
 * updates the selection, and after_canvas() lowers the flag once the frame's pages are done.
 */
#include "text_select_tool.hpp"

#include <imgui.h>

#include <algorithm>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/page_layout.hpp"
#include "desktop/canvas/page_overlays.hpp"
#include "desktop/canvas/text_selection.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"

namespace vl::desktop {
namespace {

constexpr ImU32 kSelectionFill = IM_COL32(58, 123, 240, 70);
constexpr ImU32 kSelectionLine = IM_COL32(58, 123, 240, 255);

}  // namespace

bool TextSelectTool::pointer(PageCtx& page) {
  DocView& view = page.view;
  canvas::CanvasState& state = canvas_state(view);
  const canvas::PageInput& in = page.input;
  // The same for every page of the frame; cleared once the tools read it.
  state.selection_finished = state.text_selection && (in.drag_stopped || (in.clicked && page.sense.clicks >= 2));
  const QuickTool& tool = page.ctx.tools().current();
  const render::text::PageText* text = state.texts.find(page.page);
  // The finished flag is already set by now, so leaving early for a taken pointer, missing text or
  // a page not under the pointer doesn't lose it.
  if (!page.here || page.taken || !tool.selects_text() || !text) return false;
  const canvas::PagePlacement& placement = page.placement;
  canvas::SelectionInput input;
  input.page = page.page;
  input.point = placement.screen_to_page((*page.here)[0], (*page.here)[1]);
  input.over_link = canvas::over_link(page.document.view(), page.page, placement, *page.here);
  // Holding Alt gives column selection under any tool that selects text.
  input.column_mode = tool.tag == QuickToolTag::ColumnSelect || page.sense.alt;
  input.drag_started = in.drag_started;
  // The press point is passed on only if it lies on this page; a drag begun elsewhere leaves
  // press_on_page unset.
  if (canvas::holds(placement.rect, state.press_origin)) {
    input.press_on_page = placement.screen_to_page(state.press_origin[0], state.press_origin[1]);
  }
  input.dragging = state.dragging;
  input.drag_stopped = in.drag_stopped;
  // No click gives 0; otherwise the count is held to 1 through 3, so a reported 0 becomes 1 and a
  // fifth quick click still counts as 3.
  input.clicks = in.clicked ? std::min<std::uint32_t>(std::max<std::uint32_t>(page.sense.clicks, 1), 3) : 0;
  input.shift = page.sense.shift;
  input.quick_tool_active = tool.active();
  // Updates the selection and this document's click count in place; the return value only picks
  // the cursor.
  switch (canvas::select_text(state.text_selection, clicks_.of(view.id), *text, input)) {
    case canvas::SelectionCursor::Text: page.cursors.last = ImGuiMouseCursor_TextInput; break;
    case canvas::SelectionCursor::Crosshair: page.cursors.last = ImGuiMouseCursor_ResizeAll; break;
    case canvas::SelectionCursor::Default: page.cursors.last.reset(); break;
  }
  // The pointer is never claimed, even when the selection changed.
  return false;
}

void TextSelectTool::paint(PageCtx& page) {
  const DocView& view = page.view;
  const canvas::CanvasState& state = canvas_state(view);
  if (!state.text_selection || state.text_selection->page != page.page) return;
  const render::text::PageText* text = state.texts.find(page.page);
  if (!text) return;
  const canvas::PagePlacement& placement = page.placement;
  for (const render::Rect& r : state.text_selection->highlight_rects(*text)) {
    const canvas::Rect s = placement.rect_to_screen({r.x0, r.y0, r.x1, r.y1});
    page.list.AddRectFilled(ImVec2(s[0], s[1]), ImVec2(s[2], s[3]), kSelectionFill, 1);
  }
  // column is null for the other selection modes. The outline lasts as long as the drag, while the
  // fills above stay with the selection.
  const auto* column = std::get_if<canvas::ColumnSelection>(&state.text_selection->mode);
  if (column && state.dragging) {
    // The two corners come in drag order, so they are sorted first: (80, 20) and (30, 60) give
    // {30, 20, 80, 60}.
    const canvas::Rect s = placement.rect_to_screen(
        {std::min(column->first[0], column->second[0]), std::min(column->first[1], column->second[1]),
         std::max(column->first[0], column->second[0]), std::max(column->first[1], column->second[1])});
    page.list.AddRect(ImVec2(s[0], s[1]), ImVec2(s[2], s[3]), kSelectionLine, 0, 0, 1);
  }
}

// Without this reset, tools would see the same selection as finished again on a later pass.
void TextSelectTool::after_canvas(Ctx&, DocView& view) { canvas_state(view).selection_finished = false; }

}  // namespace vl::desktop
