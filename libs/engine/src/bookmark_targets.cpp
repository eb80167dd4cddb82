// The pages a session's bookmarks jump to.
#include <algorithm>
#include <limits>
#include <set>

#include "engine/engine.hpp"
#include "organize/outline.hpp"

namespace vl::engine {
namespace {

void add_view_items(const std::vector<render::inspect::OutlineItem>& items, std::vector<BookmarkTarget>& out) {
  for (const auto& item : items) {
    if (item.destination) out.push_back({item.destination->page, item.title});
    add_view_items(item.children, out);
  }
}

}  // namespace

std::vector<BookmarkTarget> Engine::outline(DocumentId id) const {
  const Document* session = document(id);
  if (!session) return {};
  std::vector<BookmarkTarget> targets;
  if (const ParsedDocument* parsed = session->parsed()) {
    const organize::outline::OutlinePage all =
        organize::outline::read_outline(parsed->document, std::numeric_limits<std::size_t>::max(), 0);
    for (const auto& item : all.items) {
      if (item.page) targets.push_back({*item.page, item.title});
    }
  } else {
    add_view_items(session->view().outline, targets);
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
