// The edits the combine view's input asks for, as messages applied to the
// combine list: selection by click and keyboard, moves and drops of
// entries and of single pages (which split an entry, and join its parts
// again once they are neighbours), removal, sorting, expanding cards,
// opening the preview or the unlock prompt, and the undo history behind
// edit.undo and edit.redo while the view shows. Nothing here draws.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "desktop/models/combine_list.hpp"

namespace vl::desktop {

// Names in the order people expect: digit runs by their value ("file2"
// before "file10", "a007" equal to "a7"), other characters by their lower
// case.
std::weak_ordering natural_cmp(std::string_view a, std::string_view b);

}  // namespace vl::desktop

namespace vl::desktop::combine_ui {

// The most steps undo keeps; the oldest goes first.
inline constexpr std::size_t kUndoSteps = 100;

struct Modifiers {
  bool shift = false;
  // Ctrl, or Cmd on a Mac.
  bool command = false;
};

// The messages, in tag order.
namespace msg {
struct Click {
  std::size_t index = 0;
  Modifiers modifiers;
};
struct SelectAll {};
struct Step {
  // 1, or the grid's column count for Up and Down.
  std::size_t amount = 1;
  bool forward = true;
  bool extend = false;
};
struct MoveUp {};
struct MoveDown {};
struct RemoveSelected {};
struct Remove {
  std::uint64_t key = 0;
};
struct Preview {
  std::uint64_t key = 0;
};
struct PreviewFocused {};
struct PreviewPage {
  std::uint64_t key = 0;
  std::uint64_t page = 0;
};
struct SetExpanded {
  std::uint64_t key = 0;
  bool expand = true;
};
struct SetAllExpanded {
  bool expand = true;
};
struct ClickPage {
  std::uint64_t key = 0;
  std::uint64_t page = 0;
  Modifiers modifiers;
};
// target counts places in the list of every page in list order.
struct DropPages {
  std::uint64_t revision = 0;
  EntryPage page;
  std::size_t target = 0;
};
struct RemovePages {
  bool one_page = false;
  std::uint64_t key = 0;
  std::uint64_t page = 0;
};
struct MoveEntry {
  std::size_t from = 0;
  std::size_t to = 0;
};
struct DropEntry {
  std::uint64_t key = 0;
  std::size_t target = 0;
  std::uint64_t revision = 0;
};
struct Sort {
  SortKey key = SortKey::Name;
};
// Without an index: the toolbar's "Unlock…", for the selected entries.
struct OpenUnlock {
  std::optional<std::size_t> index;
  std::array<float, 2> at{};
};
}  // namespace msg

using CombineMessage =
    std::variant<msg::Click, msg::SelectAll, msg::Step, msg::MoveUp, msg::MoveDown, msg::RemoveSelected, msg::Remove,
                 msg::Preview, msg::PreviewFocused, msg::PreviewPage, msg::SetExpanded, msg::SetAllExpanded,
                 msg::ClickPage, msg::DropPages, msg::RemovePages, msg::MoveEntry, msg::DropEntry, msg::Sort,
                 msg::OpenUnlock>;

// What the view does for a message the list can't carry out itself.
struct MessageHooks {
  // Opens the unlock prompt at the screen position for these entries (keys
  // in list order, at least one).
  std::function<void(std::vector<std::uint64_t> targets, std::array<float, 2> at)> open_unlock;
};

// Applies one message; after any but the three page messages, parts of one
// file that have become neighbours join again.
void apply_message(CombineState& state, const CombineMessage& message, const MessageHooks& hooks = {});

CombineSnapshot snapshot(const CombineState& state);
// Pushes the state as it is now as one undo step (and forgets the step a
// gesture began); every change calls it first.
void push_undo(CombineState& state);
void push_snapshot(CombineState& state, CombineSnapshot taken);
bool can_undo(const CombineState& state, bool redo);
// Typing a page-range text is one undo step however many frames it takes:
// the first change (the text read `before`) takes the step's snapshot, and
// the end of the typing pushes it, unless the texts are as they were.
void page_text_typed(CombineState& state, std::size_t index, std::string before);
void end_gesture(CombineState& state);
// One step back (or forward); nothing while the unlock prompt is open.
void undo(CombineState& state, bool redo);

// The list's keys with the moved ones (in list order) taken out and put
// back as one block at target; none when that is the order already.
std::optional<std::vector<std::uint64_t>> reorder_keys(const std::vector<std::uint64_t>& keys,
                                                       const std::set<std::uint64_t>& moved, std::size_t target);
// Moves those entries as reorder_keys says; the moved ones become the
// selection and the sort is gone. Whether anything moved.
bool move_keys(CombineState& state, const std::set<std::uint64_t>& keys, std::size_t target);

// The entries needing a password or permissions that the prompt is for
// (list order): with an index, the selected ones when that entry is
// selected, otherwise that entry alone.
std::vector<std::uint64_t> unlock_targets(const CombineState& state, std::optional<std::size_t> index);

// The list's sort after a click on that column's header: descending when
// already ascending by it, otherwise ascending.
ListSort next_sort(const std::optional<ListSort>& current, SortKey key);
// Sorts the list stably by the column (equal ones by name) and keeps the sort.
void sort_items(CombineState& state, SortKey key, bool ascending);

// The list as pages: each entry's key, file and the pages it takes (none
// while its page text is unusable).
struct PlanEntry {
  std::optional<std::vector<std::uint64_t>> pages;
  std::uint64_t key = 0;
  std::uint64_t file_id = 0;
  bool operator==(const PlanEntry&) const = default;
};
std::vector<PlanEntry> page_plan(const CombineState& state);
// Rebuilds the list in the plan's order from the entries of each file.
void apply_plan(CombineState& state, const std::vector<PlanEntry>& plan);
// Neighbouring parts of one file join into one entry; whether any did.
bool merge_split_entries(CombineState& state);

// "1-3, 6" for pages 0, 1, 2, 5; empty for every page of the file in order.
std::string page_list_text(const std::vector<std::uint64_t>& pages, std::uint64_t page_count);
// One grid row down or up from index among count cells, staying in the list.
std::size_t grid_step_vertical(std::size_t index, std::size_t count, std::size_t columns, bool down);

}  // namespace vl::desktop::combine_ui
