/*
 * Keeps the ordered list of files to combine: the pages each entry gives, what still stops the
 * combining, and how entries are selected, moved and removed. Selection, anchor and focus hold
 * keys instead of positions, so they stay right when entries change places. page_list() is the one
 * reading of an entry's page text; counts, status, expansion and combine_problem() all go through
 * it and parse the text again on each call.
 */
#include "desktop/models/combine_list.hpp"

#include <algorithm>
#include <map>
#include <string_view>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "print/range.hpp"

namespace vl::desktop::combine_ui {
namespace {

// The largest entry whose pages the view still lays out one by one.
constexpr std::uint64_t kMostExpandedPages = 2000;

}  // namespace

std::optional<std::size_t> index_of(const CombineState& state, std::uint64_t key) {
  for (std::size_t index = 0; index < state.items.size(); ++index) {
    if (state.items[index].key == key) return index;
  }
  return std::nullopt;
}

base::Result<std::vector<std::uint64_t>, std::string> CombineItem::page_list() const {
  std::vector<std::uint64_t> list;
  // Blank page text means the whole document, as zero-based pages: a count of 3 gives 0, 1, 2.
  if (base::utf8::trim(pages).empty()) {
    for (std::uint64_t page = 0; page < page_count; ++page) list.push_back(page);
  } else {
    auto parsed = print::range::parse_page_ranges(page_count, pages, {}, print::Subset::All, false);
    // NoPages isn't returned here but falls through with an empty list, so it gets the same
    // translated message as a document of zero pages.
    if (!parsed.ok() && !parsed.error().is<print::Error::NoPages>()) return base::err(parsed.error().fmt());
    if (parsed.ok()) list = std::move(parsed).value();
  }
  if (list.empty()) return base::err(std::string(i18n::tr("No pages selected")));
  return list;
}

base::Result<std::uint64_t, std::string> CombineItem::selected_page_count() const {
  auto list = page_list();
  if (!list.ok()) return base::err(std::move(list).error());
  return static_cast<std::uint64_t>(list.value().size());
}

// 0 means the entry can't be combined, 1 that it can but has notes, 2 that there is nothing to
// report. A problem outweighs notes.
int CombineItem::status() const {
  if (problem || !page_list().ok()) return 0;
  return notes.empty() ? 2 : 1;
}

bool CombineItem::can_expand() const {
  if (lock != LockState::Open || problem) return false;
  // A single page has nothing to unfold, so 2 to 2000 selected pages qualify and 2001 don't. Page
  // text that fails to parse counts as not expandable.
  const auto count = selected_page_count();
  return count.ok() && count.value() >= 2 && count.value() <= kMostExpandedPages;
}

// Gives the first obstacle in list order, or nullopt when the list can be combined. An entry's own
// problem is told before its page text is looked at.
std::optional<std::string> combine_problem(std::span<const CombineItem> items) {
  if (items.size() < 2) return std::string(i18n::tr("Add at least two files"));
  for (const CombineItem& item : items) {
    if (item.problem) {
      return i18n::fill(i18n::tr("{name} can't be combined: {why}"), {{"name", item.name}, {"why", *item.problem}});
    }
    if (auto pages = item.page_list(); !pages.ok()) {
      return i18n::fill(i18n::tr("Check the pages of {name}: {why}"), {{"name", item.name}, {"why", pages.error()}});
    }
  }
  return std::nullopt;
}

namespace {

// Missing data counts as size 0, so two entries without data agree in size.
std::uint64_t size_of(const CombineItem& item) { return item.data ? item.data->size() : 0; }

}  // namespace

// Goes by path and size, not by content. Entries that share a file_id come from one added file and
// don't count as a repeat of each other.
bool same_file(const CombineItem& a, const CombineItem& b) {
  return a.key != b.key && a.file_id != b.file_id && a.path && b.path && *a.path == *b.path && size_of(a) == size_of(b);
}

// File ids are gathered in a set, so two entries with the same file_id add up to 1 and aren't
// flagged, while the same path and size under two ids flags both. The map's keys view the items'
// own path strings, so it must not outlive them.
std::vector<bool> duplicate_flags(std::span<const CombineItem> items) {
  // The added files of each path and size; more than one is a duplicate.
  std::map<std::pair<std::string_view, std::uint64_t>, std::set<std::uint64_t>> files;
  for (const CombineItem& item : items) {
    if (item.path) files[{*item.path, size_of(item)}].insert(item.file_id);
  }
  std::vector<bool> flags;
  flags.reserve(items.size());
  for (const CombineItem& item : items) flags.push_back(item.path && files[{*item.path, size_of(item)}].size() > 1);
  return flags;
}

bool is_expanded(const CombineState& state, const CombineItem& item) {
  // A key may stay in the expanded set while its entry can't expand, and the entry unfolds again
  // once it can.
  return state.expanded.contains(item.key) && item.can_expand();
}

void append(CombineState& state, CombineItem item) {
  // The list hands out both numbers and overwrites whatever the caller had set.
  item.key = item.file_id = state.next_key++;
  state.items.push_back(std::move(item));
  ++state.revision;
}

void click(CombineState& state, std::size_t index) {
  if (index >= state.items.size()) return;
  const std::uint64_t key = state.items[index].key;
  state.selected = {key};
  state.anchor = state.focus = key;
}

bool can_move_selected(const CombineState& state, bool up) {
  const std::vector<CombineItem>& items = state.items;
  // Some selected entry has an unselected one anywhere on that side.
  bool unselected_seen = false;
  // Walks from the edge the entries move towards. Going up in A B C, a selected B comes after the
  // unselected A and can move; a selected A alone can't.
  for (std::size_t step = 0; step < items.size(); ++step) {
    const std::size_t index = up ? step : items.size() - 1 - step;
    if (!state.selected.contains(items[index].key))
      unselected_seen = true;
    else if (unselected_seen)
      return true;
  }
  return false;
}

bool move_selected(CombineState& state, bool up) {
  if (!can_move_selected(state, up)) return false;
  std::vector<CombineItem>& items = state.items;
  const auto picked = [&](std::size_t index) { return state.selected.contains(items[index].key); };
  if (up) {
    // Front to back, so that a selected block moves as one by a single place: a B C with B and C
    // selected becomes B a C, then B C a. Selected entries already at the top stay there.
    for (std::size_t index = 1; index < items.size(); ++index) {
      if (picked(index) && !picked(index - 1)) std::swap(items[index], items[index - 1]);
    }
  } else {
    // Back to front for the same reason. The check above rules out an empty list, so size() - 1
    // can't wrap, and three entries are visited as 1, 0.
    for (std::size_t index = items.size() - 1; index-- > 0;) {
      if (picked(index) && !picked(index + 1)) std::swap(items[index], items[index + 1]);
    }
  }
  return true;
}

void remove_selected(CombineState& state) {
  if (state.selected.empty()) return;
  std::vector<CombineItem>& items = state.items;
  std::optional<std::size_t> first;
  for (const std::uint64_t key : state.selected) {
    // Finds the topmost selected entry before anything is erased; selected keys that are no longer
    // in the list are skipped.
    if (const auto index = index_of(state, key)) first = std::min(first.value_or(*index), *index);
  }
  std::erase_if(items, [&](const CombineItem& item) { return state.selected.contains(item.key); });
  state.selected.clear();
  state.anchor = state.focus = std::nullopt;
  if (items.empty() || !first) return;
  // Nothing before the first removed entry has moved, so its index now names the entry that
  // followed. Removing 2 and 3 of four entries leaves two, and min(2, 1) selects the last one.
  const std::uint64_t key = items[std::min(*first, items.size() - 1)].key;
  state.selected = {key};
  state.anchor = state.focus = key;
}

void reset(CombineState& state) {
  // The revision goes on from its old value, so a reader that compares revisions sees the reset as
  // a change.
  const std::uint64_t revision = state.revision;
  state = CombineState{};
  state.revision = revision + 1;
}

}  // namespace vl::desktop::combine_ui
