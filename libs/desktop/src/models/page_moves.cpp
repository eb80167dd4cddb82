/*
 * Turns page picks and drops into engine edits, and keeps the picked pages and the current page in
 * step once an edit has changed the page order. A drag passes through drop_index, which finds the
 * gap under the pointer, and drop_move, which turns that gap into a MovePages edit;
 * follow_page_edit then repeats the same arithmetic on the view state. Page numbers are
 * zero-based. The edit builders and follow_page_edit first pass page lists through existing,
 * because the later counts and offsets rely on sorted pages without repeats.
 */
#include "desktop/models/page_moves.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/overloaded.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::organise {
namespace {

std::uint64_t count_below(std::span<const std::uint64_t> pages, std::uint64_t page) {
  return static_cast<std::uint64_t>(
      std::count_if(pages.begin(), pages.end(), [&](std::uint64_t p) { return p < page; }));
}

// Ascending, once each, and only pages the document has: a list kept from
// an earlier revision may name pages that are gone.
std::vector<std::uint64_t> existing(std::span<const std::uint64_t> pages, std::uint64_t page_count) {
  std::vector<std::uint64_t> kept;
  for (const std::uint64_t page : pages) {
    if (page < page_count) kept.push_back(page);
  }
  // std::unique removes only neighbouring repeats, so the sort has to come first.
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

// Whether the step an undo (or redo) goes over leaves the pages as they
// are: it changed only comments, form fields or the document information.
bool keeps_pages(const engine::Document* document, bool undo) {
  const engine::ParsedDocument* parsed = document ? document->parsed() : nullptr;
  // Without a parsed document, as with an empty history, the answer is no, so step_history lets go
  // of the picked pages if the step still succeeds.
  if (!parsed) return false;
  const std::deque<engine::UndoEntry>& steps = undo ? parsed->undo : parsed->redo;
  return !steps.empty() && steps.back().scope != engine::EditScope::Document;
}

}  // namespace

void let_go_of_pages(OrganiseState& state) {
  state.selected_pages.clear();
  state.selection_anchor.reset();
}

std::optional<engine::DeletePages> delete_selected_pages(std::span<const std::uint64_t> acted,
                                                         std::uint64_t page_count) {
  std::vector<std::uint64_t> pages = existing(acted, page_count);
  // The sizes are compared after the clean-up, so repeats and vanished pages do not count: {0, 0,
  // 7} in a two-page document is one page and may go. Deleting the whole document is refused.
  if (pages.empty() || pages.size() >= page_count) return std::nullopt;
  return engine::DeletePages{std::move(pages)};
}

// Gives the gap the pointer is at, from 0 before the first cell to cells.size() after the last, or
// nothing without cells. Only heights matter: with cell centres at 10 and 30, a pointer at 22 is
// nearest the second cell and above its centre, giving gap 1, while 35 gives gap 2.
std::optional<std::uint64_t> drop_index(std::span<const canvas::Rect> cells, float pointer_y) {
  std::optional<std::uint64_t> nearest;
  float best = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float distance = std::abs((cells[i][1] + cells[i][3]) / 2 - pointer_y);
    if (!nearest || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  if (!nearest) return std::nullopt;
  const canvas::Rect& cell = cells[*nearest];
  return pointer_y < (cell[1] + cell[3]) / 2 ? *nearest : *nearest + 1;
}

// The target counts only the pages that stay. Moving {1, 2} to 2 among five pages gives the order
// 0, 3, 1, 2, 4: page 2 is second in the moved run and lands on 3, page 3 has two moved pages
// below it and lands on 1, and page 4 comes to rest 2, is pushed past the run and stays 4.
std::uint64_t current_after_move(std::uint64_t current, std::span<const std::uint64_t> moved, std::uint64_t to) {
  if (const auto at = std::find(moved.begin(), moved.end(), current); at != moved.end()) {
    return to + static_cast<std::uint64_t>(at - moved.begin());
  }
  const std::uint64_t before = count_below(moved, current);
  const std::uint64_t rest = current > before ? current - before : 0;
  return rest >= to ? rest + moved.size() : rest;
}

std::optional<engine::MovePages> drop_move(std::span<const std::uint64_t> dragged, std::uint64_t index,
                                           std::uint64_t page_count) {
  std::vector<std::uint64_t> pages = existing(dragged, page_count);
  if (pages.empty()) return std::nullopt;
  index = std::min(index, page_count);
  // The gap is counted in the order before the move, the target among the pages that stay, so
  // dragged pages ahead of the gap are taken off: {1, 2} dropped at gap 4 gives 2.
  const std::uint64_t to = index - count_below(pages, index);
  // The list is sorted without repeats, so its span equals its size only for an unbroken run. Such
  // a run {1, 2} dropped at gap 1, 2 or 3 gets target 1, its own front, and nothing would change.
  // Scattered pages do move, since the drop gathers them.
  const bool consecutive = pages.back() - pages.front() + 1 == pages.size();
  if (consecutive && to == pages.front()) return std::nullopt;
  return engine::MovePages{std::move(pages), to};
}

// Call this after the edit has run, with the page counts from before and after it. Pages named by
// the edit are checked against the old count, positions against the new one. Returns whether the
// current page number changed, not whether the selection did.
bool follow_page_edit(OrganiseState& state, std::uint64_t& current, const engine::Edit& edit,
                      std::uint64_t count_before, std::uint64_t count_after) {
  if (count_after == 0) return false;
  const std::uint64_t was = current;
  // The run of pages from first becomes the picked one.
  const auto pick = [&](std::uint64_t first, std::uint64_t count) {
    state.selected_pages.clear();
    for (std::uint64_t page = first; page < first + count; ++page) state.selected_pages.insert(page);
    state.selection_anchor = first;
  };
  // New pages are picked, the first of them shown.
  const auto added = [&](std::uint64_t first, std::uint64_t count) {
    if (count == 0) return;
    pick(first, count);
    current = first;
  };
  std::visit(base::Overloaded{
                 [&](const engine::DeletePages& e) {
                   let_go_of_pages(state);
                   const std::uint64_t below = count_below(existing(e.pages, count_before), current);
                   // A deleted current page hands over to the next page that stays: deleting {1,
                   // 3} while on 3 leaves 0, 2, 4, and index 2 is the old page 4. If none follows,
                   // the clamp at the end falls back to the last page.
                   current = current > below ? current - below : 0;
                 },
                 [&](const engine::MovePages& e) {
                   const std::vector<std::uint64_t> moved = existing(e.pages, count_before);
                   if (moved.empty()) return;
                   // A target past the pages not moved puts them last.
                   const std::uint64_t to = std::min<std::uint64_t>(e.to, count_after - moved.size());
                   current = current_after_move(current, moved, to);
                   pick(to, moved.size());
                 },
                 [&](const engine::InsertBlankPage& e) { added(std::min(e.at, count_after - 1), 1); },
                 [&](const engine::DuplicatePages& e) {
                   const std::vector<std::uint64_t> copied = existing(e.pages, count_before);
                   // The copies are taken to sit together after the last copied page: duplicating
                   // {1, 3} picks 4 and 5 and shows 4.
                   if (!copied.empty()) added(copied.back() + 1, copied.size());
                 },
                 [&](const engine::InsertPagesFrom& e) {
                   added(std::min(e.at, count_before), count_after > count_before ? count_after - count_before : 0);
                 },
                 [](const auto&) {},
             },
             edit.value());
  current = std::min(current, count_after - 1);
  return current != was;
}

base::Result<std::string, engine::EngineError> step_history(engine::Engine& engine, engine::DocumentId document,
                                                            bool undo, OrganiseState* picked) {
  // Has to be read before the step, while the entry to be stepped over is still the last one in
  // its list.
  const bool pages_kept = keeps_pages(engine.document(document), undo);
  auto stepped = undo ? engine.undo(document) : engine.redo(document);
  if (stepped.ok() && picked && !pages_kept) let_go_of_pages(*picked);
  return stepped;
}

std::string page_count_label(std::size_t count) { return i18n::current().tr_plural(count, "{n} page", "{n} pages"); }

}  // namespace vl::desktop::organise
