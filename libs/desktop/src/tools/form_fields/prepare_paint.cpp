/*
 * Draws Prepare Form's overlay for one page straight from the selection state and the fields,
 * changing neither. Each widget on the page gets a fill, an outline and a name tag, and the
 * primary also gets a frame and corner handles. During a drag the rectangles are worked out by
 * drag_rect and spanned_on_page, which finish_drag uses too, so what is shown is what the release
 * will produce.
 */
#include "prepare_paint.hpp"

#include <imgui.h>

#include <algorithm>
#include <string_view>

#include "prepare_pointer.hpp"

namespace vl::desktop::prepare {
namespace {

constexpr ImU32 kFill = IM_COL32(77, 149, 241, 89);
constexpr ImU32 kAccent = IM_COL32(20, 115, 230, 255);
constexpr ImU32 kPlainLine = IM_COL32(90, 90, 90, 255);
constexpr ImU32 kPlainTag = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kTagText = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kHandleFill = IM_COL32(255, 255, 255, 255);
// In screen units, so the handles stay the same size at every zoom.
constexpr float kHandleRadius = 3.5f;
constexpr float kHandleLine = 1.5f;

ImVec2 at(float x, float y) { return ImVec2(x, y); }

// A line of that width lying inside the rectangle.
void outline_inside(ImDrawList& list, const canvas::Rect& r, ImU32 colour, float width) {
  // AddRect centres its line on the path, so the path is moved in by half the width: a line of 2
  // on 10..50 runs along 11..49.
  const float h = width / 2;
  list.AddRect(at(r[0] + h, r[1] + h), at(r[2] - h, r[3] - h), colour, 0, 0, width);
}

// The last part of the full name, centred on the widget and cut to it.
void name_tag(ImDrawList& list, const canvas::Rect& r, std::string_view name, float size, bool primary) {
  // "a.b.total" shows as "total", and a name without a dot is shown whole.
  const std::string_view shown = name.substr(name.rfind('.') == std::string_view::npos ? 0 : name.rfind('.') + 1);
  ImFont* font = ImGui::GetFont();
  const ImVec2 text = font->CalcTextSizeA(size, 1e9f, 0, shown.data(), shown.data() + shown.size());
  const float w = text.x + 6, h = text.y + 2;
  const float x = (r[0] + r[2] - w) / 2, y = (r[1] + r[3] - h) / 2;
  list.PushClipRect(at(r[0], r[1]), at(r[2], r[3]), true);
  list.AddRectFilled(at(x, y), at(x + w, y + h), primary ? kAccent : kPlainTag, 1);
  list.AddText(font, size, at(x + 3, y + 1), kTagText, shown.data(), shown.data() + shown.size());
  list.PopClipRect();
}

}  // namespace

void paint_overlay(ImDrawList& list, const PrepareState& state, std::span<const forms::Field> fields,
                   const PagePaint& page) {
  const float zoom =
      std::clamp((page.placement.rect[2] - page.placement.rect[0]) / std::max(page.geometry.width, 1.0f), 0.5f, 3.0f);
  // Zoom 1 gives 9, zoom 2 gives 18 cut to 13, and zoom 0.5 gives 4.5 raised to 7.
  const float tag_size = std::clamp(9 * zoom, 7.0f, 13.0f);
  const bool reshaping = state.drag.kind == DragKind::Move || state.drag.kind == DragKind::Resize;
  for (const forms::Field& field : fields) {
    for (std::size_t i = 0; i < field.widgets.size(); ++i) {
      if (field.widgets[i].page != page.page) continue;
      const WidgetKey key{field.name, i};
      const bool primary = state.primary == key;
      const bool other = !primary && is_selected(state, key);
      canvas::Rect r = widget_screen_rect(page.placement, page.geometry, field.widgets[i].rect);
      // Only a preview: the field keeps its stored rectangle until the release, and the other
      // selected widgets stay put.
      if (primary && reshaping && page.pointer) {
        r = drag_rect(r, state.drag, (*page.pointer)[0] - state.drag.start[0],
                      (*page.pointer)[1] - state.drag.start[1]);
      }
      list.AddRectFilled(at(r[0], r[1]), at(r[2], r[3]), kFill);
      // The primary gets the thinner line here because it has a second frame around it below.
      outline_inside(list, r, primary || other ? kAccent : kPlainLine, other ? 2.0f : 1.0f);
      name_tag(list, r, field.name, tag_size, primary);
      if (!primary) continue;
      list.AddRect(at(r[0] - 2, r[1] - 2), at(r[2] + 2, r[3] + 2), kAccent, 0, 0, 2);
      for (const Handle& handle : corner_handles(r)) {
        list.AddCircleFilled(at(handle.at[0], handle.at[1]), kHandleRadius, kHandleFill);
        list.AddCircle(at(handle.at[0], handle.at[1]), kHandleRadius, kAccent, 0, kHandleLine);
      }
    }
  }
  const bool spanning = state.drag.kind == DragKind::Create || state.drag.kind == DragKind::Marquee;
  // The span is drawn only on the page where the drag began.
  if (spanning && state.drag.page == page.page && page.pointer) {
    const canvas::Rect r = spanned_on_page(state.drag, *page.pointer, page.placement.rect);
    list.AddRectFilled(at(r[0], r[1]), at(r[2], r[3]), kFill);
    outline_inside(list, r, kAccent, 1);
  }
}

}  // namespace vl::desktop::prepare
