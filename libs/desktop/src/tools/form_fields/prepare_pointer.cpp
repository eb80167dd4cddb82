/*
 * Turns one page's mouse input into changes of the selection and at most one edit per call.
 * handle_pointer serves a cancelled or running drag before it looks at new clicks; start_drag
 * decides between resizing, moving and a marquee, and finish_drag turns the release into an edit
 * or a selection. The drag lives in PrepareState between frames, so the calls of successive frames
 * build on each other. Edits are handed back in the outcome and not applied here.
 */
#include "prepare_pointer.hpp"

#include <algorithm>
#include <utility>

namespace vl::desktop::prepare {
namespace {

// A field or marquee drag narrower or lower than this on screen is a click.
constexpr float kSmallestDrag = 4;

bool on_page(const canvas::Rect& r, std::array<float, 2> p) {
  return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

// The kind's default size with its top-left corner at the screen point.
std::array<double, 4> default_rect(const PagePointer& at, FieldKind kind, std::array<float, 2> point) {
  const auto [x, y] = canvas::screen_to_pdf(at.placement, at.geometry, point);
  const auto [w, h] = default_size(kind);
  // PDF y grows upwards, so the lower edge lies h below the point: at (100, 700) a size of 80 by
  // 20 gives {100, 680, 180, 700}.
  return {x, y - h, x + w, y};
}

engine::Edit add_field(PrepareState& state, std::span<const forms::Field> fields, FieldKind kind, const PagePointer& at,
                       const std::array<double, 4>& rect) {
  const forms::Field* selected = state.primary ? field_by_name(fields, state.primary->name) : nullptr;
  // The count is taken before the edit is applied, so it leaves the new field out.
  state.select_new_field = fields.size();
  return engine::AddField{std::nullopt, new_field_spec(kind, selected), at.page, rect};
}

void finish_drag(PrepareState& state, std::span<const forms::Field> fields, std::optional<FieldKind> adding,
                 const PagePointer& at, PointerOutcome& out) {
  // Taken out of the state first, so every return below leaves no drag behind.
  const FieldDrag drag = std::exchange(state.drag, FieldDrag{});
  const std::array<float, 2> pointer = drag.pointer.value_or(drag.start);
  switch (drag.kind) {
    case DragKind::Create: {
      // The adding tool may have been put down during the drag; a text field is then made.
      const FieldKind kind = adding.value_or(FieldKind::Text);
      const canvas::Rect area = spanned_on_page(drag, pointer, at.placement.rect);
      // One short side is enough: a drag of 40 by 3 gives the default size at the point pressed.
      // The area is already cut to the page.
      if (area[2] - area[0] < kSmallestDrag || area[3] - area[1] < kSmallestDrag) {
        out.edit = add_field(state, fields, kind, at, default_rect(at, kind, drag.start));
      } else {
        const cos::Rect r = canvas::screen_rect_to_pdf(at.placement, at.geometry, area);
        out.edit = add_field(state, fields, kind, at, {r.x0, r.y0, r.x1, r.y1});
      }
      out.added = true;
      return;
    }
    case DragKind::Marquee: {
      // The marquee is complete, so Escape can no longer bring back the earlier selection.
      state.saved.reset();
      const canvas::Rect area = spanned_on_page(drag, pointer, at.placement.rect);
      add_marquee(state, widgets_meeting(fields, at.page, at.placement, at.geometry, area));
      return;
    }
    case DragKind::Move:
    case DragKind::Resize: {
      const forms::Widget* widget = state.primary ? widget_of(fields, *state.primary) : nullptr;
      // The widget may have gone since the press, and a tiny movement counts as a click; both
      // leave the field as it was.
      if (!widget || !moved_enough(drag.start, pointer)) return;
      const canvas::Rect screen = widget_screen_rect(at.placement, at.geometry, widget->rect);
      // Worked out from the stored rectangle and the whole distance travelled, so no rounding
      // builds up from frame to frame.
      const canvas::Rect moved = drag_rect(screen, drag, pointer[0] - drag.start[0], pointer[1] - drag.start[1]);
      const cos::Rect r = canvas::screen_rect_to_pdf(at.placement, at.geometry, moved);
      out.edit = widget_rect_edit(*state.primary, {r.x0, r.y0, r.x1, r.y1});
      return;
    }
    case DragKind::None: return;
  }
}

// A drag from a widget moves it alone unless it was already selected, and
// it becomes the primary.
void take_as_primary(PrepareState& state, const WidgetKey& key) {
  if (state.primary == key) return;
  if (const auto at = std::find(state.others.begin(), state.others.end(), key); at != state.others.end()) {
    state.others.erase(at);
    // With A primary and B, C as others, pressing B makes B primary and leaves C, A.
    if (state.primary) state.others.push_back(*state.primary);
    state.primary = key;
    return;
  }
  state.primary = key;
  state.others.clear();
}

std::optional<Handle> primary_handle_at(const PrepareState& state, std::span<const forms::Field> fields,
                                        const PagePointer& at, std::array<float, 2> point) {
  const forms::Widget* widget = state.primary ? widget_of(fields, *state.primary) : nullptr;
  if (!widget || widget->page != at.page) return std::nullopt;
  return corner_handle_at(widget_screen_rect(at.placement, at.geometry, widget->rect), point);
}

void start_drag(PrepareState& state, std::span<const forms::Field> fields, const PagePointer& at) {
  // The drag is reported only after the pointer has travelled a little, so the point of the press
  // decides what was grabbed.
  const std::array<float, 2> start = at.input.press_origin;
  const std::optional<WidgetKey> hit = widget_at(fields, at.page, at.placement, at.geometry, start);
  // Comes before the handle test, so a press on the corner of an unselected widget resizes that
  // widget straight away.
  if (hit) take_as_primary(state, *hit);
  state.drag = FieldDrag{.page = at.page, .kind = DragKind::Marquee, .start = start, .pointer = at.input.pointer};
  if (const std::optional<Handle> handle = primary_handle_at(state, fields, at, start)) {
    state.drag.kind = DragKind::Resize;
    state.drag.moves_left = handle->moves_left;
    state.drag.moves_top = handle->moves_top;
  } else if (hit) {
    state.drag.kind = DragKind::Move;
  } else {
    std::vector<WidgetKey> saved;
    if (state.primary) saved.push_back(*state.primary);
    saved.insert(saved.end(), state.others.begin(), state.others.end());
    // Kept before the selection is cleared, primary first, so that a cancelled marquee can restore
    // it. Being set, even when empty, also marks the drag as one Escape can cancel.
    state.saved = std::move(saved);
    if (!at.shift && !at.ctrl) clear_selection(state);
  }
}

PointerShape shape_over(const PrepareState& state, std::span<const forms::Field> fields, const PagePointer& at,
                        std::array<float, 2> point) {
  if (const std::optional<Handle> handle = primary_handle_at(state, fields, at, point)) {
    // Top-left moves both edges and bottom-right neither, so equal flags mean the diagonal those
    // two corners share.
    return handle->moves_left == handle->moves_top ? PointerShape::ResizeNwse : PointerShape::ResizeNesw;
  }
  return widget_at(fields, at.page, at.placement, at.geometry, point) ? PointerShape::Move : PointerShape::Default;
}

}  // namespace

canvas::Rect spanned_on_page(const FieldDrag& drag, std::array<float, 2> pointer, const canvas::Rect& page) {
  const canvas::Rect r = canvas::span_of(drag.start, pointer);
  // On a page {0, 0, 600, 800} a drag from (50, 50) to (700, 90) spans {50, 50, 600, 90}.
  const auto x = [&](float v) { return std::clamp(v, page[0], page[2]); };
  const auto y = [&](float v) { return std::clamp(v, page[1], page[3]); };
  return {x(r[0]), y(r[1]), x(r[2]), y(r[3])};
}

PointerOutcome handle_pointer(PrepareState& state, std::span<const forms::Field> fields,
                              std::optional<FieldKind> adding, const PagePointer& at) {
  PointerOutcome out;
  const canvas::PageInput& in = at.input;
  if (state.saved && in.escape) {
    cancel_drag(state);
    out.consumed = true;
    return out;
  }
  // Input is swallowed until the button is up, the frame of the release included, so the rest of
  // that press cannot start another drag or click.
  if (state.wait_for_release) {
    if (!in.held) state.wait_for_release = false;
    out.consumed = true;
    return out;
  }
  if (state.drag.kind != DragKind::None && state.drag.page == at.page) {
    // When the pointer is absent the last known place stays and is used at the release.
    if (in.pointer) state.drag.pointer = in.pointer;
    // A button found up ends the drag even if no stop was reported, so it cannot hang on.
    if (in.drag_stopped || !in.held) finish_drag(state, fields, adding, at, out);
    out.consumed = true;
    return out;
  }
  if (!at.here || !in.pointer) return out;
  const std::array<float, 2> point = *in.pointer;
  out.consumed = true;
  // A press made outside the page and dragged onto it must not start anything here.
  const bool pressed_here = on_page(at.placement.rect, in.press_origin);
  if (adding) {
    out.shape = PointerShape::Crosshair;
    if (in.drag_started && pressed_here) {
      state.drag = FieldDrag{.page = at.page, .kind = DragKind::Create, .start = in.press_origin, .pointer = point};
    } else if (in.clicked) {
      out.edit = add_field(state, fields, *adding, at, default_rect(at, *adding, point));
      out.added = true;
    }
    return out;
  }
  out.shape = shape_over(state, fields, at, point);
  if (in.drag_started && pressed_here) {
    start_drag(state, fields, at);
    return out;
  }
  if (!in.clicked) return out;
  const std::optional<WidgetKey> hit = widget_at(fields, at.page, at.placement, at.geometry, point);
  const bool additive = at.shift || at.ctrl;
  if (hit) {
    // With Shift or Ctrl held a double-click only changes the selection.
    out.open_properties = in.double_clicked && !additive;
    select(state, *hit, additive);
  } else if (!primary_handle_at(state, fields, at, point)) {
    // A handle reaches past its widget's edge, so a click on that outer part hits no widget and
    // must still keep the selection.
    clear_selection(state);
  }
  return out;
}

}  // namespace vl::desktop::prepare
