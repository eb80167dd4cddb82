// The Home view's combine list: the files that will be combined, in the
// order they will be combined, each with the pages it gives, and the edits
// the view makes to it (selection, moving, removing). Nothing here reads a
// file or draws; the application adds checked files and draws the list.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "desktop/models/combine_columns.hpp"
#include "engine/session.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::combine_ui {

// Whether an entry's file opens and lets its pages be copied.
enum class LockState : std::uint8_t { Locked = 0, Restricted = 1, Open = 2 };

struct CombineItem {
  // Unique within the list; handed out in adding order, never reused
  // while the list lives.
  std::uint64_t key = 0;
  // The added file's identity: entries with the same one are read once.
  std::uint64_t file_id = 0;
  std::string name;
  // Where the file was read from; none for bytes that came from memory
  // (an open document never saved to a file).
  std::optional<std::string> path;
  // The pages as the user typed them; empty means every page.
  std::string pages;
  engine::FileBytes data;
  std::uint64_t page_count = 0;
  // Each page as the viewer reads it (its size in points, turned pages
  // swapped), read once with the file's check; none when it can't be read.
  std::shared_ptr<const std::vector<render::inspect::PageGeometry>> page_info;
  // Why the entry can't be combined as it is (blocks Combine).
  std::optional<std::string> problem;
  // The password that opened the file: in memory only, never written.
  std::optional<std::string> password;
  LockState lock = LockState::Open;
  // Shown in the Warnings column: the entry's fixed note, the security
  // note, then what reading the file warned of.
  std::vector<std::string> notes;
  // Fixed when the entry was made ("Includes unsaved changes").
  std::optional<std::string> extra_note;
  // The file's last change, in Windows file time (100 ns since 1601).
  std::optional<std::uint64_t> modified;

  // The 0-based pages the entry gives, in order, or why its page text
  // can't be used ("No pages selected" when it selects none).
  base::Result<std::vector<std::uint64_t>, std::string> page_list() const;
  base::Result<std::uint64_t, std::string> selected_page_count() const;
  // Only open, usable entries of 2 to 2000 pages show their pages.
  bool can_expand() const;
  // 0 when it can't be combined as it is, 1 when it has notes, 2 when clean.
  int status() const;
};

// A page of an entry: its key and the 0-based page of its file.
using EntryPage = std::pair<std::uint64_t, std::uint64_t>;
// The list's sort: the column and whether ascending.
using ListSort = std::pair<SortKey, bool>;

// What undo and redo bring back.
struct CombineSnapshot {
  std::vector<CombineItem> items;
  std::set<std::uint64_t> selected;
  std::optional<ListSort> sort;
};

struct CombineState {
  std::vector<CombineItem> items;
  std::set<std::uint64_t> selected;
  std::optional<std::uint64_t> anchor;
  std::optional<std::uint64_t> focus;
  // Entries shown with their pages.
  std::set<std::uint64_t> expanded;
  // The entry whose page preview is open, and the page it opened at.
  std::optional<std::uint64_t> preview;
  std::optional<std::uint64_t> preview_page;
  // The entry to bring into view on the next frame.
  std::optional<std::uint64_t> scroll_to;
  // Pages picked in expanded cards, and the anchor of that choice.
  std::set<EntryPage> selected_pages;
  std::optional<EntryPage> page_anchor;
  // At most 100 steps each, newest last.
  std::deque<CombineSnapshot> undo;
  std::deque<CombineSnapshot> redo;
  // Taken when an edit gesture began (typing a page range), pushed as one
  // step when it ends.
  std::optional<CombineSnapshot> pending_snapshot;
  // The unlock prompt is open: undo and redo wait for it.
  bool unlocking = false;
  // The grid's thumbnail size a key or the toolbar asked for this frame;
  // the grid takes it.
  std::optional<float> pending_zoom;
  std::optional<ListSort> sort;
  // The grid of the last frame: its column count, and one entry index per
  // cell in display order (an expanded card takes several cells).
  std::size_t columns_count = 0;
  std::vector<std::size_t> grid_cells;
  std::uint64_t next_key = 0;
  // Grows with every snapshot pushed or restored, so drags that began
  // before the list changed are told apart.
  std::uint64_t revision = 0;
  // The view has been opened, and it is the one shown while no tab is.
  bool open = false;
  bool visible = false;
};

// What keeps Combine from running, or none: "Add at least two files",
// "{name} can't be combined: {why}", "Check the pages of {name}: {why}"
// for the first entry in list order that has either fault.
std::optional<std::string> combine_problem(std::span<const CombineItem> items);

// Different entries of one file on disk: the same path and the same size,
// but not parts of one added file (split from it by moving its pages).
bool same_file(const CombineItem& a, const CombineItem& b);
// By entry index: whether another entry is the same file ("Added more than
// once"); it warns, it keeps nothing from being combined.
std::vector<bool> duplicate_flags(std::span<const CombineItem> items);

// Where the entry with that key stands in the list.
std::optional<std::size_t> index_of(const CombineState& state, std::uint64_t key);
// The entry is among the expanded ones and can show its pages.
bool is_expanded(const CombineState& state, const CombineItem& item);

// Appends the entry under a fresh key that is also its file's identity.
void append(CombineState& state, CombineItem item);
// The entry at index becomes the only selected one, the anchor and the
// focus; an index past the list does nothing.
void click(CombineState& state, std::size_t index);
// Each selected entry with an unselected neighbour on that side swaps with
// it, so a selected block moves one place; whether anything moved. The
// undo step is apply_message's.
// Whether move_selected would move anything that way (the toolbar's Move
// up and Move down are greyed out otherwise).
bool can_move_selected(const CombineState& state, bool up);
bool move_selected(CombineState& state, bool up);
// Removes the selected entries; the entry now at the first removed place
// (or the last, past the end) becomes the selection, anchor and focus.
void remove_selected(CombineState& state);
// A fresh state after a combination or a closed view: list, selection and
// marks gone, the revision going on.
void reset(CombineState& state);

}  // namespace vl::desktop::combine_ui
