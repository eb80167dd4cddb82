#include "desktop/models/bookmark_filter.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "desktop/models/command_search.hpp"

namespace vl::desktop {
namespace {

using render::inspect::OutlineItem;

// Whether the lower-cased title holds the needle. Most titles are ASCII:
// they are compared in place rather than lowered into a copy each.
bool holds(std::string_view title, std::string_view needle) {
  if (std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::search(title.begin(), title.end(), needle.begin(), needle.end(),
                       [](char t, char n) { return base::ascii_lower(t) == n; }) != title.end();
  }
  return search::lower(title).find(needle) != std::string::npos;
}

struct Walk {
  std::string_view needle;
  engine::BookmarkPath path;
  // Whether the bookmark at each level of the path is kept already.
  std::vector<bool> kept_levels;
  BookmarkPaths kept;

  void level(std::span<const OutlineItem> items) {
    path.push_back(0);
    kept_levels.push_back(false);
    for (std::size_t i = 0; i < items.size(); ++i) {
      path.back() = i;
      kept_levels.back() = false;
      if (holds(items[i].title, needle)) keep_path();
      level(items[i].children);
    }
    path.pop_back();
    kept_levels.pop_back();
  }

  // The walk meets paths in document order, and an ancestor not kept yet
  // has no kept descendant before this one: appending keeps the order.
  void keep_path() {
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
      if (kept_levels[depth]) continue;
      kept_levels[depth] = true;
      kept.emplace_back(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth) + 1);
    }
  }
};

}  // namespace

BookmarkPaths bookmark_filter(std::span<const OutlineItem> outline, std::string_view needle) {
  if (needle.empty()) return {};
  Walk walk{needle, {}, {}, {}};
  walk.level(outline);
  return std::move(walk.kept);
}

bool bookmark_kept(const BookmarkPaths& kept, const engine::BookmarkPath& path) {
  return std::binary_search(kept.begin(), kept.end(), path);
}

}  // namespace vl::desktop
