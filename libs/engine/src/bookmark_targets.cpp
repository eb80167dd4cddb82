// The pages a session's top-level bookmarks jump to.
#include <algorithm>
#include <set>

#include "engine/engine.hpp"
#include "organize/outline.hpp"

namespace vl::engine {

std::vector<BookmarkTarget> Engine::outline(DocumentId id) const {
  const Document* session = document(id);
  if (!session) return {};
  std::vector<BookmarkTarget> targets;
  if (const ParsedDocument* parsed = session->parsed()) {
    for (organize::outline::OutlineItem& item : organize::outline::top_items(parsed->document)) {
      if (item.page) targets.push_back({*item.page, std::move(item.title)});
    }
  } else {
    for (const auto& item : session->view().outline) {
      if (item.destination) targets.push_back({item.destination->page, item.title});
    }
  }
  // Bookmark order stays within a page: a split part is named after the
  // first bookmark on its first page.
  std::stable_sort(targets.begin(), targets.end(),
                   [](const BookmarkTarget& a, const BookmarkTarget& b) { return a.page < b.page; });
  std::set<BookmarkTarget> seen;
  std::erase_if(targets, [&seen](const BookmarkTarget& target) { return !seen.insert(target).second; });
  return targets;
}

}  // namespace vl::engine
