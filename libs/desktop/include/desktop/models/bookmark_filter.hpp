// The bookmark search: which bookmarks stay listed for a typed text. A
// match keeps its ancestors, so that it shows where it sits, but not their
// other children.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/page_edits.hpp"
#include "render/inspect/destination.hpp"

namespace vl::desktop {

// Paths in document order, which is their sorted order.
using BookmarkPaths = std::vector<engine::BookmarkPath>;

// The paths of the bookmarks whose lower-cased title holds the needle
// (a search text as search::query_of cleans it) and of all their
// ancestors; empty for an empty needle.
BookmarkPaths bookmark_filter(std::span<const render::inspect::OutlineItem> outline, std::string_view needle);

// Whether the filter kept the path.
bool bookmark_kept(const BookmarkPaths& kept, const engine::BookmarkPath& path);

}  // namespace vl::desktop
