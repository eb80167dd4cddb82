// Which rows of the bookmark tree show their children: what the user
// chose for each row, over a default that the expand and collapse choices
// set for every row at once. Rows are known by their path.
#pragma once

#include <cstddef>
#include <map>
#include <optional>

#include "engine/page_edits.hpp"

namespace vl::desktop {

class BookmarkOpenState {
 public:
  // Whether the row shows its children. Until the user chose, a row is
  // open when the document marks it open or it is at the top level, or,
  // after expand_to, when its depth (top level 0) is below the limit.
  bool open(const engine::BookmarkPath& path, bool marked_open) const;
  void toggle(const engine::BookmarkPath& path, bool marked_open);
  // Every row open exactly when its depth is below the limit: the largest
  // value opens all, 1 the top level only, 0 none.
  void expand_to(std::size_t limit);

 private:
  std::optional<std::size_t> limit_;
  std::map<engine::BookmarkPath, bool> chosen_;
};

}  // namespace vl::desktop
