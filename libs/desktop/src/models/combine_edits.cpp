/*
 * Edits the list of files to combine: selection, order, page choices, sorting and undo.
 * apply_message sends each message to its handler, and the handlers find entries by key, since
 * indices shift with each move. A page edit writes the list as a plan of entries, flattens it into
 * single pages, changes those, regroups neighbours of one file and applies the plan. Changes that
 * can be undone store a snapshot and raise the revision, by which drops from an outdated drag are
 * recognised. For messages that aren't about pages, apply_message finally joins split parts that
 * have come to stand side by side.
 */
#include "desktop/models/combine_edits.hpp"

#include <algorithm>
#include <map>

#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "desktop/models/command_search.hpp"

namespace vl::desktop {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digit run starting at `at`, without its leading zeros; `at` moves past it.
std::string_view digit_run(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  // A run of zeros becomes empty and so sorts before all other numbers.
  std::string_view run = text.substr(start, at - start);
  while (!run.empty() && run.front() == '0') run.remove_prefix(1);
  return run;
}

std::weak_ordering weak(std::strong_ordering order) {
  if (order < 0) return std::weak_ordering::less;
  if (order > 0) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

}  // namespace

// Orders names as people read numbers: "file2" comes before "file10". Letter case is ignored and
// leading zeros don't count, so different texts such as "a07" and "A7" can be equivalent. A name
// that is the start of another comes first.
std::weak_ordering natural_cmp(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (true) {
    if (i == a.size() || j == b.size()) {
      if (i == a.size() && j == b.size()) return std::weak_ordering::equivalent;
      return i == a.size() ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    if (is_digit(a[i]) && is_digit(b[j])) {
      const std::string_view x = digit_run(a, i);
      const std::string_view y = digit_run(b, j);
      // With leading zeros gone, the longer run is the larger number, and equal lengths compare as
      // text. The digits are never converted, so a run of any length works without overflow.
      if (x.size() != y.size()) return weak(x.size() <=> y.size());
      if (const auto order = x <=> y; order != 0) return weak(order);
      continue;
    }
    // Steps by whole UTF-8 characters, so that lower-casing doesn't see half of one.
    const std::size_t x_length = base::utf8::read(a, i).length;
    const std::size_t y_length = base::utf8::read(b, j).length;
    const std::string x = search::lower(a.substr(i, x_length));
    const std::string y = search::lower(b.substr(j, y_length));
    if (const auto order = x <=> y; order != 0) return weak(order);
    i += x_length;
    j += y_length;
  }
}

}  // namespace vl::desktop

namespace vl::desktop::combine_ui {
namespace {

std::vector<std::uint64_t> keys_of(const CombineState& state) {
  std::vector<std::uint64_t> keys;
  for (const CombineItem& item : state.items) keys.push_back(item.key);
  return keys;
}

// The entries from..to (either order, both included) join the selection.
void select_range(CombineState& state, std::size_t from, std::size_t to) {
  for (std::size_t index = std::min(from, to); index <= std::max(from, to); ++index) {
    state.selected.insert(state.items[index].key);
  }
}

// Shift selects from the anchor to the clicked entry and leaves the anchor, so the next shift
// click starts from the same place. With command held too, the range joins the selection instead
// of replacing it. Command alone toggles the entry and makes it the anchor.
void click_entry(CombineState& state, const msg::Click& clicked) {
  if (clicked.index >= state.items.size()) return;
  const std::uint64_t key = state.items[clicked.index].key;
  if (clicked.modifiers.shift) {
    const std::optional<std::size_t> anchor = state.anchor ? index_of(state, *state.anchor) : std::nullopt;
    if (!clicked.modifiers.command) state.selected.clear();
    // An anchor that is unset or no longer in the list makes a range of just the clicked entry.
    select_range(state, anchor.value_or(clicked.index), clicked.index);
    state.focus = key;
  } else if (clicked.modifiers.command) {
    if (!state.selected.erase(key)) state.selected.insert(key);
    state.anchor = state.focus = key;
  } else {
    click(state, clicked.index);
  }
}

// Moves the focus by keyboard. Without a focus, a forward step starts at the first entry and a
// backward step at the last.
void step(CombineState& state, const msg::Step& asked) {
  const std::size_t count = state.items.size();
  if (count == 0) return;
  const std::optional<std::size_t> focus = state.focus ? index_of(state, *state.focus) : std::nullopt;
  std::size_t next = asked.forward ? 0 : count - 1;
  if (focus) {
    next = grid_step_vertical(*focus, count, asked.amount, asked.forward);
    // An expanded card takes several cells: the rows are the grid's.
    const std::vector<std::size_t>& cells = state.grid_cells;
    if (asked.amount > 1 && cells.size() > count) {
      std::optional<std::size_t> cell;
      for (std::size_t at = 0; at < cells.size(); ++at) {
        // Finds where to leave the focused card: its last cell when going forward, its first when
        // going back. With cells 0, 1, 1, 1, 2 in 2 columns and focus on entry 1, forward starts
        // at cell 3 and reaches cell 4, which is entry 2.
        if (cells[at] == *focus && (asked.forward || !cell)) cell = at;
      }
      // The focus stays put if its card has no cell or the target cell names no entry.
      next = *focus;
      if (cell) {
        const std::size_t target = cells[grid_step_vertical(*cell, cells.size(), asked.amount, asked.forward)];
        if (target < count) next = target;
      }
    }
  }
  const std::uint64_t key = state.items[next].key;
  if (asked.extend) {
    const std::optional<std::size_t> anchor = state.anchor ? index_of(state, *state.anchor) : std::nullopt;
    // The range is rebuilt from the anchor each time, so stepping back towards it shrinks the
    // selection.
    state.selected.clear();
    select_range(state, anchor.value_or(next), next);
  } else {
    state.selected = {key};
    state.anchor = key;
  }
  state.focus = state.scroll_to = key;
}

// The pages the expanded cards show, in list order.
std::vector<EntryPage> shown_pages(const CombineState& state) {
  std::vector<EntryPage> shown;
  for (const CombineItem& item : state.items) {
    if (!is_expanded(state, item)) continue;
    const auto pages = item.page_list();
    // The value is taken without a test, so this relies on is_expanded holding only for entries
    // whose page list can be read.
    for (const std::uint64_t page : pages.value()) shown.emplace_back(item.key, page);
  }
  return shown;
}

// Choosing pages clears the choice of entries. A shift range can span several cards, as it runs
// over the shown pages in list order, and it leaves the page anchor where it was. If the anchor is
// no longer shown, the click counts as one without shift.
void click_page(CombineState& state, const msg::ClickPage& clicked) {
  state.selected.clear();
  state.focus = clicked.key;
  const EntryPage page{clicked.key, clicked.page};
  if (clicked.modifiers.shift && state.page_anchor) {
    const std::vector<EntryPage> shown = shown_pages(state);
    const auto from = std::ranges::find(shown, *state.page_anchor);
    const auto to = std::ranges::find(shown, page);
    if (from != shown.end() && to != shown.end()) {
      if (!clicked.modifiers.command) state.selected_pages.clear();
      state.selected_pages.insert(std::min(from, to), std::max(from, to) + 1);
      return;
    }
  }
  if (clicked.modifiers.command) {
    if (!state.selected_pages.erase(page)) state.selected_pages.insert(page);
  } else {
    state.selected_pages = {page};
  }
  state.page_anchor = page;
}

// One element of the list seen as pages: a page of a file (and the entry
// it stands in now), or a whole entry whose page text is unusable.
struct PlanUnit {
  bool whole = false;
  std::uint64_t key = 0;
  std::uint64_t file_id = 0;
  std::uint64_t page = 0;
};

// An entry whose page list is empty gives no units and so is missing from a plan regrouped from
// them.
std::vector<PlanUnit> flatten(const std::vector<PlanEntry>& plan) {
  std::vector<PlanUnit> units;
  for (const PlanEntry& entry : plan) {
    if (!entry.pages) {
      units.push_back({.whole = true, .key = entry.key, .file_id = entry.file_id});
      continue;
    }
    for (const std::uint64_t page : *entry.pages) units.push_back({false, entry.key, entry.file_id, page});
  }
  return units;
}

// Neighbouring pages of one file form one entry. Its key is the file's
// when still free, else the key of the entry its first page came from when
// still free (so a part keeps its key while it stays apart), else a fresh
// one.
std::vector<PlanEntry> regroup(const std::vector<PlanUnit>& units, std::uint64_t& next_key) {
  // Keys of whole entries are reserved first, since those entries keep them whatever comes before
  // them in the list.
  std::set<std::uint64_t> used;
  for (const PlanUnit& unit : units) {
    if (unit.whole) used.insert(unit.key);
  }
  std::vector<PlanEntry> plan;
  std::optional<PlanEntry> group;
  std::uint64_t group_origin = 0;
  // Ends the current group and gives it a key. If pages of file 2 land between page 0 and page 1
  // of file 1, the first part takes key 1; the later part finds both the file's key and its origin
  // taken and gets a fresh one.
  const auto close = [&] {
    if (!group) return;
    if (!used.contains(group->file_id))
      group->key = group->file_id;
    else if (!used.contains(group_origin))
      group->key = group_origin;
    else
      group->key = next_key++;
    used.insert(group->key);
    plan.push_back(std::move(*group));
    group.reset();
  };
  for (const PlanUnit& unit : units) {
    if (unit.whole) {
      // A whole entry separates the pages on either side of it, even when they come from the same
      // file.
      close();
      plan.push_back({std::nullopt, unit.key, unit.file_id});
      continue;
    }
    if (group && group->file_id != unit.file_id) close();
    if (!group) {
      group = PlanEntry{std::vector<std::uint64_t>{}, 0, unit.file_id};
      group_origin = unit.key;
    }
    group->pages->push_back(unit.page);
  }
  close();
  return plan;
}

// Applies the regrouped units when they differ from the list as it is, as
// one undo step that also ends the page choice and the sort.
void rebuild_from_units(CombineState& state, const std::vector<PlanEntry>& before, const std::vector<PlanUnit>& units) {
  // Works on a copy, so a plan that changes nothing uses up no keys.
  std::uint64_t next_key = state.next_key;
  const std::vector<PlanEntry> plan = regroup(units, next_key);
  if (plan == before) return;
  // The snapshot must be taken before apply_plan replaces the items. It doesn't hold next_key, so
  // undoing never hands out a key a second time.
  push_undo(state);
  state.next_key = next_key;
  apply_plan(state, plan);
  state.selected_pages.clear();
  state.page_anchor.reset();
  state.sort.reset();
}

// The units of those pages taken out, in order; none taken leaves units as they are.
std::vector<PlanUnit> take_pages(std::vector<PlanUnit>& units, const std::set<EntryPage>& pages, std::size_t& target) {
  std::vector<PlanUnit> taken;
  std::vector<PlanUnit> rest;
  std::size_t before_target = 0;
  for (std::size_t at = 0; at < units.size(); ++at) {
    const PlanUnit& unit = units[at];
    if (!unit.whole && pages.contains({unit.key, unit.page})) {
      taken.push_back(unit);
      if (at < target) ++before_target;
    } else {
      rest.push_back(unit);
    }
  }
  units = std::move(rest);
  // The target counted units that are now gone, so those taken from before it are subtracted.
  // Taking a and c from a, b, c, d with target 3 leaves b, d and target 1, still just before d.
  target = std::min(target - std::min(target, before_target), units.size());
  return taken;
}

// Moves the dragged page, or all selected pages when it is one of them, to a place counted in
// units of the list as it stood when the drag began.
void drop_pages(CombineState& state, const msg::DropPages& dropped) {
  // A changed list has other slots, so the target would point to the wrong place.
  if (dropped.revision != state.revision) return;
  const std::set<EntryPage> moved =
      state.selected_pages.contains(dropped.page) ? state.selected_pages : std::set<EntryPage>{dropped.page};
  const std::vector<PlanEntry> before = page_plan(state);
  std::vector<PlanUnit> units = flatten(before);
  std::size_t target = std::min(dropped.target, units.size());
  const std::vector<PlanUnit> taken = take_pages(units, moved, target);
  if (taken.empty()) return;
  units.insert(units.begin() + static_cast<std::ptrdiff_t>(target), taken.begin(), taken.end());
  rebuild_from_units(state, before, units);
}

// Removes one page or the selected ones. An entry that loses its last page leaves no unit and
// disappears from the list.
void remove_pages(CombineState& state, const msg::RemovePages& asked) {
  const std::set<EntryPage> removed =
      asked.one_page ? std::set<EntryPage>{{asked.key, asked.page}} : state.selected_pages;
  const std::vector<PlanEntry> before = page_plan(state);
  std::vector<PlanUnit> units = flatten(before);
  // take_pages needs a target, but nothing is put back here.
  std::size_t target = 0;
  if (take_pages(units, removed, target).empty()) return;
  rebuild_from_units(state, before, units);
}

void remove_entry(CombineState& state, std::uint64_t key) {
  const std::optional<std::size_t> index = index_of(state, key);
  if (!index) return;
  push_undo(state);
  state.items.erase(state.items.begin() + static_cast<std::ptrdiff_t>(*index));
  state.selected.erase(key);
  // Keys of a removed entry are dropped here, so later shift clicks and steps don't start from it.
  if (state.anchor == key) state.anchor.reset();
  if (state.focus == key) state.focus.reset();
}

// Moves an entry, with the rest of the selection if it is selected, to the position of another.
// Dropping onto one of the moving entries does nothing.
void move_entry(CombineState& state, const msg::MoveEntry& asked) {
  const std::size_t count = state.items.size();
  if (asked.from >= count || asked.to >= count) return;
  const std::uint64_t dragged = state.items[asked.from].key;
  const std::set<std::uint64_t> moved =
      state.selected.contains(dragged) ? state.selected : std::set<std::uint64_t>{dragged};
  if (moved.contains(state.items[asked.to].key)) return;
  // The target is a gap counted before removal, so moving down needs the gap after the
  // destination: a moved from 0 to 2 in a, b, c, d uses gap 3 and gives b, c, a, d.
  move_keys(state, moved, asked.from < asked.to ? asked.to + 1 : asked.to);
}

void drop_entry(CombineState& state, const msg::DropEntry& dropped) {
  if (dropped.revision != state.revision || !index_of(state, dropped.key)) return;
  move_keys(state, state.selected.contains(dropped.key) ? state.selected : std::set<std::uint64_t>{dropped.key},
            dropped.target);
}

void open_preview(CombineState& state, std::uint64_t key, std::optional<std::uint64_t> page) {
  if (!index_of(state, key)) return;
  state.preview = key;
  state.preview_page = page;
}

// Selected pages come before the focused entry. Of several, the first in the order of the set is
// shown, which need not be the first in the list.
void preview_focused(CombineState& state) {
  if (!state.selected_pages.empty()) {
    const auto [key, page] = *state.selected_pages.begin();
    return open_preview(state, key, page);
  }
  if (state.focus) open_preview(state, *state.focus, std::nullopt);
}

// Collapsing takes cells out of the grid, so the view is asked to scroll to the card. Only a key
// still in the list can be expanded.
void set_expanded(CombineState& state, std::uint64_t key, bool expand) {
  if (!expand) {
    state.expanded.erase(key);
    state.scroll_to = key;
  } else if (index_of(state, key)) {
    state.expanded.insert(key);
  }
}

void set_all_expanded(CombineState& state, bool expand) {
  state.expanded.clear();
  if (!expand) {
    state.scroll_to = state.focus;
    return;
  }
  for (const CombineItem& item : state.items) state.expanded.insert(item.key);
}

void open_unlock(CombineState& state, const msg::OpenUnlock& asked, const MessageHooks& hooks) {
  // Taken from the selection as it stands before the click below.
  std::vector<std::uint64_t> targets = unlock_targets(state, asked.index);
  if (asked.index && *asked.index < state.items.size() && !state.selected.contains(state.items[*asked.index].key)) {
    click(state, *asked.index);
  }
  if (!targets.empty() && hooks.open_unlock) hooks.open_unlock(std::move(targets), asked.at);
}

// Compares by one column. Missing data counts as size 0; the statuses are passed in because
// sort_items works them out once per entry.
std::weak_ordering by_column(SortKey key, const CombineItem& a, int a_status, const CombineItem& b, int b_status) {
  switch (key) {
    case SortKey::Name: return natural_cmp(a.name, b.name);
    case SortKey::Pages: return a.page_count <=> b.page_count;
    case SortKey::Size: return (a.data ? a.data->size() : 0) <=> (b.data ? b.data->size() : 0);
    case SortKey::Modified: return a.modified.value_or(0) <=> b.modified.value_or(0);
    case SortKey::Warnings: return a_status <=> b_status;
  }
  return std::weak_ordering::equivalent;
}

}  // namespace

// Copies only the entries, the selection and the sort. Focus, anchors and expanded cards are not
// part of undo.
CombineSnapshot snapshot(const CombineState& state) { return {state.items, state.selected, state.sort}; }

// Call before changing the list. A page text being typed loses its pending snapshot and gets no
// step of its own.
void push_undo(CombineState& state) {
  push_snapshot(state, snapshot(state));
  state.pending_snapshot.reset();
}

// For callers that took the snapshot before a change they have since made. A new change ends the
// redo history, and the oldest step goes when there are more than kUndoSteps.
void push_snapshot(CombineState& state, CombineSnapshot taken) {
  ++state.revision;
  state.undo.push_back(std::move(taken));
  while (state.undo.size() > kUndoSteps) state.undo.pop_front();
  state.redo.clear();
}

// Called once the text has changed, so the snapshot copies the present state and puts the earlier
// text back. Only the first change of a gesture gets through, so typing "1-3" becomes one undo
// step.
void page_text_typed(CombineState& state, std::size_t index, std::string before) {
  if (state.pending_snapshot || index >= state.items.size()) return;
  state.pending_snapshot = snapshot(state);
  state.pending_snapshot->items[index].pages = std::move(before);
}

// Records the typing only if an entry's key or page text differs in the end; text typed and
// deleted again leaves no step.
void end_gesture(CombineState& state) {
  if (!state.pending_snapshot) return;
  CombineSnapshot taken = std::move(*state.pending_snapshot);
  state.pending_snapshot.reset();
  const bool changed = !std::ranges::equal(taken.items, state.items, [](const CombineItem& a, const CombineItem& b) {
    return a.key == b.key && a.pages == b.pages;
  });
  if (changed) push_snapshot(state, std::move(taken));
}

bool can_undo(const CombineState& state, bool redo) { return !(redo ? state.redo : state.undo).empty(); }

// Undo and redo are the same move with the two stacks swapped: the present state goes on one and
// the last of the other is restored. push_snapshot can't be used for this, as it would clear the
// redo stack.
void undo(CombineState& state, bool redo) {
  if (state.unlocking) return;
  std::deque<CombineSnapshot>& from = redo ? state.redo : state.undo;
  std::deque<CombineSnapshot>& to = redo ? state.undo : state.redo;
  if (from.empty()) return;
  CombineSnapshot restored = std::move(from.back());
  from.pop_back();
  to.push_back(snapshot(state));
  while (to.size() > kUndoSteps) to.pop_front();
  state.items = std::move(restored.items);
  state.selected = std::move(restored.selected);
  state.sort = restored.sort;
  // The page choice refers to entries and pages the restored list may not have.
  state.selected_pages.clear();
  state.page_anchor.reset();
  state.pending_snapshot.reset();
  ++state.revision;
}

// Gives the new order, or nothing if it equals the old one, so callers can skip the undo step. The
// target is a gap in the old list: keys 1, 2, 3, 4 with 1 and 3 moved to gap 4 give insert_at 4 -
// 2 = 2 and the order 2, 4, 1, 3. Moved keys keep their order among themselves.
std::optional<std::vector<std::uint64_t>> reorder_keys(const std::vector<std::uint64_t>& keys,
                                                       const std::set<std::uint64_t>& moved, std::size_t target) {
  target = std::min(target, keys.size());
  std::vector<std::uint64_t> taken;
  std::vector<std::uint64_t> rest;
  std::size_t before_target = 0;
  for (std::size_t at = 0; at < keys.size(); ++at) {
    if (moved.contains(keys[at])) {
      taken.push_back(keys[at]);
      if (at < target) ++before_target;
    } else {
      rest.push_back(keys[at]);
    }
  }
  const std::size_t insert_at = std::min(target - before_target, rest.size());
  rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(insert_at), taken.begin(), taken.end());
  if (rest == keys) return std::nullopt;
  return rest;
}

// Needs unique keys, since each entry is found by its key and moved out once. Returns false and
// leaves the state untouched when the order stays the same.
bool move_keys(CombineState& state, const std::set<std::uint64_t>& keys, std::size_t target) {
  const std::optional<std::vector<std::uint64_t>> order = reorder_keys(keys_of(state), keys, target);
  if (!order) return false;
  // Must come before the items are moved out, or the snapshot would hold an empty list.
  push_undo(state);
  std::vector<CombineItem> before = std::move(state.items);
  state.items.clear();
  for (const std::uint64_t key : *order) {
    state.items.push_back(std::move(*std::ranges::find(before, key, &CombineItem::key)));
  }
  state.selected.clear();
  for (const CombineItem& item : state.items) {
    if (keys.contains(item.key)) state.selected.insert(item.key);
  }
  // The list no longer follows a column once entries are placed by hand.
  state.sort.reset();
  return true;
}

// An index outside the selection stands for that entry alone; no index, or a selected one, stands
// for the whole selection. Entries that are already open are left out.
std::vector<std::uint64_t> unlock_targets(const CombineState& state, std::optional<std::size_t> index) {
  const auto needs_unlocking = [](const CombineItem& item) { return item.lock != LockState::Open; };
  std::vector<std::uint64_t> targets;
  if (index && *index < state.items.size() && !state.selected.contains(state.items[*index].key)) {
    if (needs_unlocking(state.items[*index])) targets.push_back(state.items[*index].key);
    return targets;
  }
  if (index && *index >= state.items.size()) return targets;
  for (const CombineItem& item : state.items) {
    if (state.selected.contains(item.key) && needs_unlocking(item)) targets.push_back(item.key);
  }
  return targets;
}

// The first click on a column sorts ascending and a second one descending; a third goes back to
// ascending.
ListSort next_sort(const std::optional<ListSort>& current, SortKey key) {
  return {key, !(current && current->first == key && current->second)};
}

// Takes no snapshot itself, so the caller must push one first if the sort is to be undone.
void sort_items(CombineState& state, SortKey key, bool ascending) {
  // Looked up by key because positions change while sorting.
  std::map<std::uint64_t, int> statuses;
  for (const CombineItem& item : state.items) statuses[item.key] = item.status();
  std::ranges::stable_sort(state.items, [&](const CombineItem& a, const CombineItem& b) {
    // Entries without a time go last whichever way the column is sorted.
    if (key == SortKey::Modified && a.modified.has_value() != b.modified.has_value()) return a.modified.has_value();
    std::weak_ordering order = by_column(key, a, statuses[a.key], b, statuses[b.key]);
    // Swapping the operands turns less into greater and the reverse. Ties are broken below by name
    // in ascending order in both directions.
    if (!ascending) order = 0 <=> order;
    if (order != 0) return order < 0;
    return natural_cmp(a.name, b.name) < 0;
  });
  state.sort = ListSort{key, ascending};
}

std::vector<PlanEntry> page_plan(const CombineState& state) {
  std::vector<PlanEntry> plan;
  for (const CombineItem& item : state.items) {
    auto pages = item.page_list();
    plan.push_back({pages.ok() ? std::optional(std::move(pages).value()) : std::nullopt, item.key, item.file_id});
  }
  return plan;
}

// Builds the new list from copies, because several plan entries may come from one file. Entries
// with pages are looked up by file, since their key may be new, and whole entries by their own
// key.
void apply_plan(CombineState& state, const std::vector<PlanEntry>& plan) {
  std::vector<CombineItem> before = std::move(state.items);
  state.items.clear();
  for (const PlanEntry& entry : plan) {
    const auto source = std::ranges::find_if(before, [&](const CombineItem& item) {
      return entry.pages ? item.file_id == entry.file_id : item.key == entry.key;
    });
    if (source == before.end()) continue;
    CombineItem made = *source;
    made.key = entry.key;
    if (entry.pages) {
      const auto taken = source->page_list();
      // Text that already gives these pages is kept as it was typed; otherwise it is written anew.
      if (!taken.ok() || taken.value() != *entry.pages) made.pages = page_list_text(*entry.pages, made.page_count);
    }
    // A new part of an expanded card starts expanded as well.
    if (state.expanded.contains(source->key)) state.expanded.insert(made.key);
    state.items.push_back(std::move(made));
  }
  const std::vector<std::uint64_t> keys = keys_of(state);
  const auto gone = [&](std::uint64_t key) { return std::ranges::find(keys, key) == keys.end(); };
  // Keys that didn't survive the plan are removed, so the selection doesn't count entries that are
  // gone.
  std::erase_if(state.selected, gone);
  std::erase_if(state.expanded, gone);
}

// Joins neighbouring parts of one file. It pushes no undo step: apply_message runs it after an
// edit that has stored its own, so one undo takes back both.
bool merge_split_entries(CombineState& state) {
  const std::vector<PlanEntry> before = page_plan(state);
  std::set<std::uint64_t> files;
  for (const PlanEntry& entry : before) files.insert(entry.file_id);
  // No more entries than files means no file is split, so there is nothing to join.
  if (before.size() <= files.size()) return false;
  std::uint64_t next_key = state.next_key;
  const std::vector<PlanEntry> plan = regroup(flatten(before), next_key);
  if (plan == before) return false;
  state.next_key = next_key;
  apply_plan(state, plan);
  return true;
}

// Writes page indices counted from 0 as text counted from 1, with rising runs as ranges: 0, 1, 2,
// 6 of 10 pages becomes "1-3, 7". All pages in their natural order give empty text. A falling run
// isn't shortened: 2, 1, 0 becomes "3, 2, 1".
std::string page_list_text(const std::vector<std::uint64_t>& pages, std::uint64_t page_count) {
  bool every_page = pages.size() == page_count;
  for (std::size_t at = 0; every_page && at < pages.size(); ++at) every_page = pages[at] == at;
  if (every_page) return {};
  std::string text;
  for (std::size_t at = 0; at < pages.size();) {
    std::size_t end = at;
    while (end + 1 < pages.size() && pages[end + 1] == pages[end] + 1) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(pages[at] + 1);
    if (end > at) text += "-" + std::to_string(pages[end] + 1);
    at = end + 1;
  }
  return text;
}

// One row up or down, staying put where there is no such row. With 8 cells in 3 columns, 5 down
// goes to min(8, 7) = 7, the end of the short last row, while 6 is already in that row and stays.
std::size_t grid_step_vertical(std::size_t index, std::size_t count, std::size_t columns, bool down) {
  columns = std::max<std::size_t>(columns, 1);
  const std::size_t last = count == 0 ? 0 : count - 1;
  index = std::min(index, last);
  if (down) return index >= columns * (last / columns) ? index : std::min(index + columns, last);
  return index >= columns ? index - columns : index;
}

void apply_message(CombineState& state, const CombineMessage& message, const MessageHooks& hooks) {
  std::visit(base::Overloaded{
                 [&](const msg::Click& clicked) { click_entry(state, clicked); },
                 [&](const msg::SelectAll&) {
                   for (const CombineItem& item : state.items) state.selected.insert(item.key);
                 },
                 [&](const msg::Step& asked) { step(state, asked); },
                 [&](const msg::MoveUp&) {
                   // Taken first because only move_selected can tell whether something moves, and
                   // by then the list has changed. A move that does nothing leaves no undo step.
                   CombineSnapshot before = snapshot(state);
                   if (!move_selected(state, true)) return;
                   push_snapshot(state, std::move(before));
                   state.pending_snapshot.reset();
                   state.sort.reset();
                 },
                 [&](const msg::MoveDown&) {
                   CombineSnapshot before = snapshot(state);
                   if (!move_selected(state, false)) return;
                   push_snapshot(state, std::move(before));
                   state.pending_snapshot.reset();
                   state.sort.reset();
                 },
                 [&](const msg::RemoveSelected&) {
                   // Without this an empty selection would store an undo step that changes
                   // nothing.
                   if (state.selected.empty()) return;
                   push_undo(state);
                   remove_selected(state);
                 },
                 [&](const msg::Remove& asked) { remove_entry(state, asked.key); },
                 [&](const msg::Preview& asked) { open_preview(state, asked.key, std::nullopt); },
                 [&](const msg::PreviewFocused&) { preview_focused(state); },
                 [&](const msg::PreviewPage& asked) { open_preview(state, asked.key, asked.page); },
                 [&](const msg::SetExpanded& asked) { set_expanded(state, asked.key, asked.expand); },
                 [&](const msg::SetAllExpanded& asked) { set_all_expanded(state, asked.expand); },
                 [&](const msg::ClickPage& clicked) { click_page(state, clicked); },
                 [&](const msg::DropPages& dropped) { drop_pages(state, dropped); },
                 [&](const msg::RemovePages& asked) { remove_pages(state, asked); },
                 [&](const msg::MoveEntry& asked) { move_entry(state, asked); },
                 [&](const msg::DropEntry& dropped) { drop_entry(state, dropped); },
                 [&](const msg::Sort& asked) {
                   // Comes before sort_items so that the step keeps both the old order and the old
                   // sort.
                   push_undo(state);
                   const auto [key, ascending] = next_sort(state.sort, asked.key);
                   sort_items(state, key, ascending);
                 },
                 [&](const msg::OpenUnlock& asked) { open_unlock(state, asked, hooks); },
             },
             message);
  // Dropping or removing pages already regroups the list in rebuild_from_units, and a page click
  // doesn't change it, so these skip the joining. A return inside a handler above leaves only that
  // handler, so the joining still runs after it.
  const bool page_message = std::holds_alternative<msg::ClickPage>(message) ||
                            std::holds_alternative<msg::DropPages>(message) ||
                            std::holds_alternative<msg::RemovePages>(message);
  if (!page_message) merge_split_entries(state);
}

}  // namespace vl::desktop::combine_ui
