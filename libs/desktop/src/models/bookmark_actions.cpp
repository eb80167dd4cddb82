/*
 * Turns a bookmark command into the edit to apply, or into nothing when it can't be carried out. A
 * path lists the index at each level from the top, so [2, 3] is the fourth child of the third
 * top-level bookmark. The outline is only read here, and paths are checked against it before an
 * edit is built.
 */
#include "desktop/models/bookmark_actions.hpp"

namespace vl::desktop {
namespace {

using render::inspect::OutlineItem;

// The children of the bookmark at the path ([] the top level); none when
// the outline has no bookmark there.
std::optional<std::span<const OutlineItem>> children_at(std::span<const OutlineItem> outline,
                                                        std::span<const std::uint64_t> path) {
  std::span<const OutlineItem> level = outline;
  for (const std::uint64_t index : path) {
    if (index >= level.size()) return std::nullopt;
    level = level[index].children;
  }
  return level;
}

}  // namespace

// The empty path stands for the top level, which is no bookmark, so it gives null. The pointer
// leads into the outline's storage.
const OutlineItem* bookmark_at(std::span<const OutlineItem> outline, const engine::BookmarkPath& path) {
  if (path.empty()) return nullptr;
  const auto siblings = children_at(outline, std::span(path).first(path.size() - 1));
  return siblings && path.back() < siblings->size() ? &(*siblings)[path.back()] : nullptr;
}

// Indenting needs a sibling above to move under, and outdenting needs a parent to leave. With
// three siblings, index 0 can only move down, apart from outdenting.
BookmarkMoves bookmark_moves(const engine::BookmarkPath& path, std::size_t siblings) {
  if (path.empty()) return {};
  const std::uint64_t index = path.back();
  return {.up = index > 0, .down = index + 1 < siblings, .indent = index > 0, .outdent = path.size() > 1};
}

std::optional<engine::Edit> bookmark_edit(const BookmarkAction& action, std::span<const OutlineItem> outline,
                                          std::uint64_t current_page) {
  using Kind = BookmarkActionKind;
  switch (action.kind) {
    // These three need no existing bookmark, so they are settled before the path is checked. A new
    // bookmark goes to the end of the top level.
    case Kind::Add: return engine::AddBookmark{{}, std::string(kNewBookmarkTitle), outline.size(), current_page};
    case Kind::FromStructure: return engine::BookmarksFromStructure{};
    case Kind::StartRename: return std::nullopt;
    default: break;
  }
  const engine::BookmarkPath& path = action.path;
  // Also rules out the empty path, which the end() - 1 and back() below depend on. It proves that
  // the parent level exists too, so children_at can be dereferenced.
  if (!bookmark_at(outline, path)) return std::nullopt;
  const engine::BookmarkPath parent(path.begin(), path.end() - 1);
  const std::uint64_t index = path.back();
  const BookmarkMoves moves = bookmark_moves(path, children_at(outline, parent)->size());
  switch (action.kind) {
    case Kind::Rename:
      if (action.title.empty()) return std::nullopt;
      return engine::RenameBookmark{path, action.title};
    case Kind::SetDestination: return engine::SetBookmarkPage{path, current_page};
    case Kind::Delete: return engine::DeleteBookmark{path};
    case Kind::MoveUp:
      if (!moves.up) return std::nullopt;
      return engine::MoveBookmark{path, parent, index - 1};
    // Positions count once the bookmark has left its place: index + 1 is
    // right after the sibling that followed it.
    case Kind::MoveDown:
      if (!moves.down) return std::nullopt;
      return engine::MoveBookmark{path, parent, index + 1};
    // Becomes the last child of the sibling above: [2, 3] moves under [2, 2], at the position
    // equal to the number of children there.
    case Kind::Indent: {
      if (!moves.indent) return std::nullopt;
      engine::BookmarkPath previous = parent;
      previous.push_back(index - 1);
      const std::uint64_t children = bookmark_at(outline, previous)->children.size();
      return engine::MoveBookmark{path, std::move(previous), children};
    }
    // Lands right after its former parent: [2, 3] moves to the top level at position 3.
    case Kind::Outdent: {
      if (!moves.outdent) return std::nullopt;
      const engine::BookmarkPath grandparent(parent.begin(), parent.end() - 1);
      return engine::MoveBookmark{path, grandparent, parent.back() + 1};
    }
    default: return std::nullopt;
  }
}

}  // namespace vl::desktop
