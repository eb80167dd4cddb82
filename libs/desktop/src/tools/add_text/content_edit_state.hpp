// What the Add text tool keeps for one document: the selected added item,
// the text box open for typing, the drag in progress; and the rules that
// turn a finished box into its one engine edit and find the characters the
// standard fonts cannot draw.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/models/text_format.hpp"
#include "edit/added.hpp"
#include "engine/edit.hpp"
#include "item_geometry.hpp"

namespace vl::desktop::content_ui {

// How an added text item looks.
using TextStyle = TextFormat;
TextStyle style_of(const edit::added::TextItem& item);
edit::added::TextItem with_style(edit::added::TextItem item, const TextStyle& style);
// The editing library's text style at size 12.
TextStyle default_new_text_style();

// An item as the page's list counts it.
struct ItemRef {
  std::uint64_t page = 0;
  std::size_t index = 0;
  bool operator==(const ItemRef&) const = default;
};

struct TextBox {
  // The text item it changes; none for a new box.
  std::optional<std::size_t> item;
  std::uint64_t page = 0;
  edit::added::Rect rect{0, 0, 0, 0};  // PDF, y up
  std::string text;
  TextStyle style;
  // Raised when the user tried to leave it while it holds characters
  // that cannot be drawn.
  bool refused = false;
  // The field asks for the keyboard on its next frame.
  bool focus = true;
};

struct Drag {
  std::uint64_t page = 0;
  Handle handle;
  ScreenPoint start{};
};

// The last undrawable-character check: its key and its answer.
struct DrawCheck {
  std::string text;
  TextStyle style;
  edit::added::Rect rect{};
  std::optional<char32_t> first;
};

struct ContentEditState {
  std::optional<ItemRef> selected;
  // Asked by the side panel; applied on the next frame when it exists.
  std::optional<ItemRef> select_request;
  std::optional<TextBox> editing;
  std::optional<Drag> drag;
  std::optional<DrawCheck> draw_check;
};

// The items of one page, in the document's order.
std::vector<edit::added::AddedItem> page_items(std::span<const edit::added::AddedEntry> items, std::uint64_t page);

// Takes a valid selection request and drops a selection whose index is
// gone from its page.
void check_selection(ContentEditState& state, std::uint64_t page, std::span<const edit::added::AddedItem> items);

// The first character of the box's text that no standard font draws in
// its style; asked again only when the text, style or rectangle changed.
std::optional<char32_t> first_undrawable_char(const TextBox& box, std::optional<DrawCheck>& memo);

// The box's edit: its text trimmed at the end; for an existing item an
// all-blank text deletes it, an unchanged one (or an item gone or turned
// image) gives nothing, else the new text; a new box with text adds it and
// selects it. items: the box's page's items.
std::optional<engine::Edit> commit_text_box(const TextBox& box, std::span<const edit::added::AddedItem> items,
                                            ContentEditState& state);

// A new box for a click at (x, y) on the page (PDF, y up): 200 wide,
// 1.2 lines of its size high, its top at the click.
TextBox new_text_box(std::uint64_t page, std::array<double, 2> at, const TextStyle& style);
// An existing text item opened for typing.
TextBox opened_text_box(std::uint64_t page, std::size_t index, const edit::added::TextItem& item);

}  // namespace vl::desktop::content_ui
