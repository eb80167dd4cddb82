// Deleting and reordering whole pages from a list of thumbnails, without
// the window: the delete edit with the page that is current afterwards,
// where a drop lands among the thumbnails, the move edit it asks for (or
// none when nothing would move) and the page that is current after it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "desktop/canvas/page_layout.hpp"
#include "engine/page_edits.hpp"

namespace vl::desktop::canvas {

// Deleting the pages acted on (ascending) of a document of page_count
// pages: the edit and the current page after it. None when nothing is
// left to delete or every page would go: a document keeps one page.
struct PageDeletion {
  engine::DeletePages edit;
  std::uint64_t current = 0;
};
std::optional<PageDeletion> delete_selected_pages(std::span<const std::uint64_t> acted, std::uint64_t current,
                                                  std::uint64_t page_count);

// The insertion index among thumbnails stacked in page order (the rect of
// page i at i): of the thumbnails whose vertical centre is nearest the
// pointer (the first on a tie), its page when the pointer is above that
// centre, else the next page. None without thumbnails.
std::optional<std::uint64_t> drop_index(std::span<const Rect> cells, float pointer_y);

// Where the current page is after the moved pages (ascending) went to
// position `to`, counted among the pages not moved.
std::uint64_t current_after_move(std::uint64_t current, std::span<const std::uint64_t> moved, std::uint64_t to);

// Dropping the dragged pages before insertion index `index` of a document
// of page_count pages (an index past the end is the end): the move edit,
// the pages it selects where they land and the current page after it.
// None when nothing moves: one run of pages dropped at its own place.
struct DropMove {
  engine::MovePages edit;
  std::uint64_t first_selected = 0;
  std::uint64_t last_selected = 0;
  std::uint64_t current = 0;
};
std::optional<DropMove> drop_move(std::span<const std::uint64_t> dragged, std::uint64_t index, std::uint64_t current,
                                  std::uint64_t page_count);

// "1 page" or "{n} pages", translated.
std::string page_count_label(std::size_t count);

}  // namespace vl::desktop::canvas
