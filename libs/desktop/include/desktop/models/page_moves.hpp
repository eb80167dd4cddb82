// Deleting and reordering whole pages from a list of thumbnails, without
// the window: the delete edit, where a drop lands among the thumbnails and
// the move edit it asks for (or none when nothing would move); and where
// the picked pages and the current page go once a page edit is applied,
// undone or redone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "desktop/core/view_types.hpp"
#include "desktop/models/organise_state.hpp"
#include "engine/edit.hpp"
#include "engine/engine.hpp"
#include "engine/page_edits.hpp"

namespace vl::desktop::organise {

// Deleting the pages acted on (ascending) of a document of page_count
// pages. None when nothing is left to delete or every page would go: a
// document keeps one page.
std::optional<engine::DeletePages> delete_selected_pages(std::span<const std::uint64_t> acted,
                                                         std::uint64_t page_count);

// The insertion index among thumbnails stacked in page order (the rect of
// page i at i): of the thumbnails whose vertical centre is nearest the
// pointer (the first on a tie), its page when the pointer is above that
// centre, else the next page. None without thumbnails.
std::optional<std::uint64_t> drop_index(std::span<const canvas::Rect> cells, float pointer_y);

// Where the current page is after the moved pages (ascending) went to
// position `to`, counted among the pages not moved.
std::uint64_t current_after_move(std::uint64_t current, std::span<const std::uint64_t> moved, std::uint64_t to);

// Dropping the dragged pages before insertion index `index` of a document
// of page_count pages (an index past the end is the end): the move edit.
// None when nothing moves: one run of pages dropped at its own place.
std::optional<engine::MovePages> drop_move(std::span<const std::uint64_t> dragged, std::uint64_t index,
                                           std::uint64_t page_count);

// The picked pages, their anchor and the current page once `edit` was
// applied to a document that had count_before pages and has count_after:
// a delete lets go of the picked pages and keeps the current page on the
// page it showed (on the one that follows when that page went); moved
// pages stay picked where they landed, the current page going where its
// page went; new pages (blank, copies, inserted) become the picked ones,
// the first of them current. Other edits leave all three. Whether the
// current page changed.
bool follow_page_edit(OrganiseState& state, std::uint64_t& current, const engine::Edit& edit,
                      std::uint64_t count_before, std::uint64_t count_after);

// No picked pages, and no anchor to extend a pick from.
void let_go_of_pages(OrganiseState& state);

// Undoes (or redoes) the document's newest step: its label. A step that
// may have changed the pages lets go of the picked pages (when given),
// which may be other pages now; one that changed only comments, form
// fields or the document information keeps them.
base::Result<std::string, engine::EngineError> step_history(engine::Engine& engine, engine::DocumentId document,
                                                            bool undo, OrganiseState* picked);

// "1 page" or "{n} pages", translated.
std::string page_count_label(std::size_t count);

}  // namespace vl::desktop::organise
