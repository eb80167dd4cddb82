/*
 * Turns one frame of pointer or key input on a page into changes of ContentEditState and at most
 * one engine edit, which the caller receives and has to apply. canvas_input tests its cases in a
 * fixed order: a running drag, a click on empty space, the start of a drag, a double click, a
 * plain click. Hit tests use screen rectangles that match the page's items index for index, while
 * edits carry PDF rectangles. An open box is committed before another takes its place, and a box
 * with undrawable characters blocks that change.
 */
#include "content_input.hpp"

#include <cmath>
#include <utility>

namespace vl::desktop::content_ui {
namespace {

// A release nearer its press than this is a click, not a drag.
constexpr float kLeastDrag = 1;

// Equal flags mean top left or bottom right, the corners on the NW-SE diagonal; top right and
// bottom left lie on the other one.
ItemCursor cursor_of(const Handle& handle) {
  if (!handle.corner) return ItemCursor::Move;
  return handle.left == handle.top ? ItemCursor::ResizeNwSe : ItemCursor::ResizeNeSw;
}

// The selected item's corner under the point, when it is on this page.
std::optional<Handle> selected_handle(const ContentEditState& state, const ItemsPage& page,
                                      std::span<const ScreenRect> rects, ScreenPoint point) {
  if (!state.selected || state.selected->page != page.page || state.selected->index >= rects.size()) {
    return std::nullopt;
  }
  return handle_at(rects[state.selected->index], point);
}

// The open box's edit, its page's items looked up.
std::optional<engine::Edit> commit_open_box(ContentEditState& state, const ItemsPage& page) {
  if (!state.editing) return std::nullopt;
  // The box is closed here whatever the commit returns. It may belong to another page than the one
  // clicked, so its items are looked up by box.page.
  const TextBox box = *std::exchange(state.editing, std::nullopt);
  const std::vector<edit::added::AddedItem> items = page_items(page.entries, box.page);
  return commit_text_box(box, items, state);
}

bool open_box_refuses(ContentEditState& state) {
  return state.editing && first_undrawable_char(*state.editing, state.draw_check).has_value();
}

// The drag's result once it ends.
std::optional<engine::Edit> finish_drag(const ContentEditState& state, const Drag& drag, const ItemsPage& page,
                                        std::span<const edit::added::AddedItem> items,
                                        std::span<const ScreenRect> rects, std::optional<ScreenPoint> pointer) {
  if (!pointer || !state.selected || state.selected->page != page.page || state.selected->index >= items.size()) {
    return std::nullopt;
  }
  const float dx = (*pointer)[0] - drag.start[0], dy = (*pointer)[1] - drag.start[1];
  // Moves of dx 0.6 and dy 0.6 measure about 0.85 and give no edit, so a shaky click leaves no
  // undo step behind.
  if (std::hypot(dx, dy) < kLeastDrag) return std::nullopt;
  const std::size_t index = state.selected->index;
  const edit::added::AddedItem& item = items[index];
  const ScreenRect moved = drag_rect(rects[index], drag.handle, dx, dy, item.image() != nullptr);
  edit::added::Rect rect = screen_rect_to_pdf(page.placement, page.height, moved);
  if (item.text() && !drag.handle.corner) {
    // Moving never changes a text box's height.
    const edit::added::Rect& old = item.rect();
    // The dragged top edge is kept and the bottom follows from the old height: an item from 700 to
    // 714.4 whose top lands at 650 gets its bottom at 635.6.
    rect[1] = rect[3] - std::fabs(old[3] - old[1]);
  }
  return engine::Edit(engine::EditAddedItem{item.with_rect(rect), page.page, index});
}

}  // namespace

std::vector<ScreenRect> item_rects(const ItemsPage& page, std::span<const edit::added::AddedItem> items) {
  std::vector<ScreenRect> rects;
  rects.reserve(items.size());
  for (const edit::added::AddedItem& item : items) {
    rects.push_back(pdf_rect_to_screen(page.placement, page.height, item.rect()));
  }
  return rects;
}

InputOutcome canvas_input(ContentEditState& state, const ItemsPage& page, const canvas::PageInput& input,
                          std::optional<ScreenPoint> here, const TextStyle& new_style) {
  InputOutcome out;
  const std::vector<edit::added::AddedItem> items = page_items(page.entries, page.page);
  // Runs before any hit test, because an undo or a deletion may have shortened the list since the
  // last frame.
  check_selection(state, page.page, items);
  const std::vector<ScreenRect> rects = item_rects(page, items);
  // 1. A drag on this page takes every event until it ends.
  if (state.drag && state.drag->page == page.page) {
    out.consumed = true;
    // A button that is no longer held also ends the drag, so one whose stop was not reported
    // cannot stay attached to the pointer.
    if (input.drag_stopped || !input.held) {
      const Drag drag = *std::exchange(state.drag, std::nullopt);
      // Uses input.pointer, not here, which is empty off the page; a drag can therefore end
      // outside the page it began on. Without a pointer the drag is dropped and nothing changes.
      out.edit = finish_drag(state, drag, page, items, rects, input.pointer);
    }
    return out;
  }
  // 2.
  if (!here) return out;
  const std::optional<std::size_t> under = item_at(rects, *here);
  const std::optional<Handle> handle = selected_handle(state, page, rects, *here);
  // 3. A click on empty space starts a new box.
  if (!under && !handle) {
    out.cursor = ItemCursor::Text;
    if (input.clicked) {
      out.consumed = true;
      // The refused box stays open with its text, and the click counts as consumed although no new
      // box opens.
      if (open_box_refuses(state)) {
        state.editing->refused = true;
        return out;
      }
      // The commit must come first, since it empties state.editing. The selection is cleared after
      // it, because committing new text selects the added item.
      out.edit = commit_open_box(state, page);
      state.editing = new_text_box(page.page, screen_to_pdf(page.placement, page.height, *here), new_style);
      state.selected.reset();
      return out;
    }
  }
  // 4.
  if (handle) {
    out.cursor = cursor_of(*handle);
  } else if (under) {
    out.cursor = ItemCursor::Move;
  }
  // 5. A drag starts where the press was.
  if (input.drag_started) {
    // By the time a drag is recognised the pointer has already left the pressed spot, so the hit
    // tests use the press point and not the current one.
    const ScreenPoint origin = input.press_origin;
    // The selected item's handles go before the items, so a press on a corner resizes even where
    // another item lies under it.
    if (const std::optional<Handle> corner = selected_handle(state, page, rects, origin)) {
      state.drag = Drag{page.page, *corner, origin};
      out.consumed = true;
    } else if (const std::optional<std::size_t> pressed = item_at(rects, origin)) {
      // finish_drag takes its item from the selection, so a drag must select what it moves.
      state.selected = ItemRef{page.page, *pressed};
      state.drag = Drag{page.page, Handle::move(), origin};
      out.consumed = true;
    }
    return out;
  }
  // 6. A double click opens a text item.
  if (input.double_clicked && under && items[*under].text()) {
    out.consumed = true;
    if (open_box_refuses(state)) {
      state.editing->refused = true;
      return out;
    }
    out.edit = commit_open_box(state, page);
    state.editing = opened_text_box(page.page, *under, *items[*under].text());
    // Replaces any selection the commit above has made, so the opened item is the selected one.
    state.selected = ItemRef{page.page, *under};
    return out;
  }
  // 7.
  if (input.clicked) {
    if (under) {
      state.selected = ItemRef{page.page, *under};
      out.consumed = true;
    } else if (!handle) {
      state.selected.reset();
    }
  }
  return out;
}

std::optional<engine::Edit> handle_keys(ContentEditState& state, bool delete_pressed, bool escape_pressed,
                                        bool typing) {
  if (!state.selected || state.editing || typing) return std::nullopt;
  if (delete_pressed) {
    // The selection goes with the item; kept, its index would name whichever item moves into the
    // freed place.
    const ItemRef selected = *std::exchange(state.selected, std::nullopt);
    return engine::Edit(engine::DeleteAddedItem{selected.page, selected.index});
  }
  if (escape_pressed) state.selected.reset();
  return std::nullopt;
}

}  // namespace vl::desktop::content_ui
