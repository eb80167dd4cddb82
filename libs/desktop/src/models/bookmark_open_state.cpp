/*
 * Decides whether a bookmark shows open: the user's own choice first, then the expansion limit,
 * then the document's mark, with top-level bookmarks open by default.
 */
#include "desktop/models/bookmark_open_state.hpp"

namespace vl::desktop {

bool BookmarkOpenState::open(const engine::BookmarkPath& path, bool marked_open) const {
  if (const auto found = chosen_.find(path); found != chosen_.end()) return found->second;
  const std::size_t depth = path.empty() ? 0 : path.size() - 1;
  return limit_ ? depth < *limit_ : marked_open || depth == 0;
}

void BookmarkOpenState::toggle(const engine::BookmarkPath& path, bool marked_open) {
  chosen_[path] = !open(path, marked_open);
}

// Choices are dropped, as they would override the new limit.
void BookmarkOpenState::expand_to(std::size_t limit) {
  chosen_.clear();
  limit_ = limit;
}

}  // namespace vl::desktop
