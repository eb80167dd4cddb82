// The Add text tool's pointer and keys on one page: finishing a drag as
// one "Edit content", opening a new box with a click on empty space,
// selecting, moving and resizing the added items, opening a text item with
// a double click, and Delete and Escape for the selection.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "content_edit_state.hpp"
#include "desktop/canvas/page_input.hpp"

namespace vl::desktop::content_ui {

// One page as the tool sees it.
struct ItemsPage {
  const canvas::PagePlacement& placement;
  std::uint64_t page = 0;
  double height = 0;  // displayed, points
  // Every added item of the document.
  std::span<const edit::added::AddedEntry> entries;
};

// The pointer shape a press would explain.
enum class ItemCursor : std::uint8_t { Text, Move, ResizeNeSw, ResizeNwSe };

struct InputOutcome {
  bool consumed = false;
  std::optional<engine::Edit> edit;
  std::optional<ItemCursor> cursor;
};

// here: the pointer while it is over this page.
InputOutcome canvas_input(ContentEditState& state, const ItemsPage& page, const canvas::PageInput& input,
                          std::optional<ScreenPoint> here, const TextStyle& new_style);

// The screen rectangles of the page's items.
std::vector<ScreenRect> item_rects(const ItemsPage& page, std::span<const edit::added::AddedItem> items);

// Delete (or Backspace) and Escape while an item is selected, no box is
// open and no text field has the keyboard: "Delete content", or the
// selection cleared.
std::optional<engine::Edit> handle_keys(ContentEditState& state, bool delete_pressed, bool escape_pressed, bool typing);

}  // namespace vl::desktop::content_ui
