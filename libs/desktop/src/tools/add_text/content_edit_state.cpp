/*
 * Turns an open text box into at most one engine edit and keeps the selection in step with the
 * page's item list. A box starts in new_text_box or opened_text_box and ends in commit_text_box,
 * which only builds the edit and leaves applying it to the caller. Items are known by their index
 * among one page's entries, so a stored index holds only for the list it was taken from;
 * check_selection tests it against the list it is given.
 */
#include "content_edit_state.hpp"

#include <algorithm>
#include <utility>

namespace vl::desktop::content_ui {
namespace {

constexpr double kNewWidth = 200;
constexpr double kLineHeight = 1.2;
constexpr double kNewTextSize = 12;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trimmed_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && blank(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

}  // namespace

TextStyle style_of(const edit::added::TextItem& item) {
  return {item.family, item.size, item.color, item.bold, item.italic, format_align(item.align)};
}

edit::added::TextItem with_style(edit::added::TextItem item, const TextStyle& style) {
  item.family = style.family;
  item.size = style.size;
  item.color = style.color;
  item.bold = style.bold;
  item.italic = style.italic;
  item.align = added_align(style.align);
  return item;
}

TextStyle default_new_text_style() {
  TextStyle style = style_of(edit::added::TextItem{});
  style.size = kNewTextSize;
  return style;
}

std::vector<edit::added::AddedItem> page_items(std::span<const edit::added::AddedEntry> items, std::uint64_t page) {
  std::vector<edit::added::AddedItem> out;
  for (const edit::added::AddedEntry& entry : items) {
    if (entry.page == page) out.push_back(entry.item);
  }
  return out;
}

void check_selection(ContentEditState& state, std::uint64_t page, std::span<const edit::added::AddedItem> items) {
  if (state.select_request && state.select_request->page == page) {
    // A request past the end is dropped and the present selection stays. A request for another
    // page waits until that page is checked.
    if (state.select_request->index < items.size()) state.selected = state.select_request;
    state.select_request.reset();
  }
  if (state.selected && state.selected->page == page && state.selected->index >= items.size()) {
    state.selected.reset();
  }
}

std::optional<char32_t> first_undrawable_char(const TextBox& box, std::optional<DrawCheck>& memo) {
  // The memo also keeps the answer that nothing is undrawable, so an unchanged box with good text
  // does not ask the library again.
  if (memo && memo->text == box.text && memo->style == box.style && memo->rect == box.rect) return memo->first;
  edit::added::TextItem item;
  item.text = box.text;
  item.rect = box.rect;
  memo = DrawCheck{box.text, box.style, box.rect, edit::added::first_undrawable_char(with_style(item, box.style))};
  return memo->first;
}

std::optional<engine::Edit> commit_text_box(const TextBox& box, std::span<const edit::added::AddedItem> items,
                                            ContentEditState& state) {
  std::string text = trimmed_end(box.text);
  const bool all_blank = std::all_of(text.begin(), text.end(), blank);
  if (box.item) {
    const std::size_t index = *box.item;
    if (index >= items.size() || !items[index].text()) return std::nullopt;
    if (all_blank) return engine::Edit(engine::DeleteAddedItem{box.page, index});
    // Starts from the listed item, not from the box, so the item keeps its present style and
    // rectangle; box.style counts only for new text.
    edit::added::TextItem item = *items[index].text();
    if (item.text == text) return std::nullopt;
    item.text = std::move(text);
    return engine::Edit(engine::EditAddedItem{edit::added::AddedItem(std::move(item)), box.page, index});
  }
  if (all_blank) return std::nullopt;
  edit::added::TextItem item;
  item.text = std::move(text);
  item.rect = box.rect;
  // Counts on the new item landing at the end of the page's list: with 2 items there now, it gets
  // index 2. Until the list has grown, check_selection would drop this index as gone.
  state.selected = ItemRef{box.page, items.size()};
  return engine::Edit(engine::AddText{edit::added::AddedItem(with_style(std::move(item), box.style)), box.page});
}

TextBox new_text_box(std::uint64_t page, std::array<double, 2> at, const TextStyle& style) {
  TextBox box;
  box.page = page;
  // PDF y grows upward, so the bottom is the smaller y: a click at (100, 700) with size 12 gives
  // {100, 685.6, 300, 700}.
  box.rect = {at[0], at[1] - kLineHeight * style.size, at[0] + kNewWidth, at[1]};
  box.style = style;
  return box;
}

TextBox opened_text_box(std::uint64_t page, std::size_t index, const edit::added::TextItem& item) {
  TextBox box;
  box.item = index;
  box.page = page;
  box.rect = item.rect;
  box.text = item.text;
  box.style = style_of(item);
  return box;
}

}  // namespace vl::desktop::content_ui
