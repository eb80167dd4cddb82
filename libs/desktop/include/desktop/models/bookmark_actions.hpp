// What the Bookmarks tab asks for, and the engine edit each request is:
// the rows, their context menu and the header produce one action a frame;
// every change it makes is one engine edit, so one undo step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/edit.hpp"
#include "render/inspect/destination.hpp"

namespace vl::desktop {

enum class BookmarkActionKind : std::uint8_t {
  Add,             // a new last top-level bookmark at the current page
  StartRename,     // the row's title becomes a text field
  Rename,          // the field's text is the new title
  SetDestination,  // the bookmark leads to the current page
  Delete,
  MoveUp,
  MoveDown,
  Indent,   // the last child of its previous sibling
  Outdent,  // right after its parent, among the parent's siblings
  FromStructure,
};

struct BookmarkAction {
  BookmarkActionKind kind = BookmarkActionKind::Add;
  engine::BookmarkPath path;  // none for Add and FromStructure
  std::string title;          // Rename only
  bool operator==(const BookmarkAction&) const = default;
};

// The title a new bookmark gets before it is renamed.
inline constexpr std::string_view kNewBookmarkTitle = "Untitled";

// The bookmark at the path; null when the outline has none there.
const render::inspect::OutlineItem* bookmark_at(std::span<const render::inspect::OutlineItem> outline,
                                                const engine::BookmarkPath& path);

// Which moves the bookmark's place among its siblings allows.
struct BookmarkMoves {
  bool up = false;       // a previous sibling
  bool down = false;     // a next sibling
  bool indent = false;   // a previous sibling to go under
  bool outdent = false;  // a parent
  bool operator==(const BookmarkMoves&) const = default;
};
BookmarkMoves bookmark_moves(const engine::BookmarkPath& path, std::size_t siblings);

// The edit the action asks of the document at the current page; none for
// StartRename, for a path the outline does not hold, for a move the
// bookmark's place does not allow and for a rename to an empty title.
std::optional<engine::Edit> bookmark_edit(const BookmarkAction& action,
                                          std::span<const render::inspect::OutlineItem> outline,
                                          std::uint64_t current_page);

}  // namespace vl::desktop
