/*
 * Walks the outline with a stack that has one Level per depth, each holding the next sibling to
 * visit and how many it has returned. next() takes the sibling from the innermost level and drops
 * the level when there is none; path() reads the position off the counts.
 */
#include "outline/item_walk.hpp"

#include <limits>
#include <utility>

#include "cos/names.hpp"

namespace vl::organize::outline::detail {

namespace names = cos::names;

ItemWalk::ItemWalk(const cos::Document& document, std::size_t max_depth) : document_(document), max_depth_(max_depth) {
  const std::optional<cos::ObjectId> root = outline_root(document);
  if (!root) return;
  const cos::Document::ObjectPtr object = document.object(root->number);
  if (!object->as_dict()) return;
  stack_.push_back({object->as_dict()->get_reference(names::kFirst), 0});
  visited_.insert(*root);
}

std::optional<cos::ObjectId> ItemWalk::next() {
  // The children's level is pushed one call late, so that until then path() still describes the
  // item returned last.
  if (pending_) stack_.push_back({std::exchange(pending_, std::nullopt), 0});
  while (!stack_.empty()) {
    const std::size_t depth = stack_.size() - 1;
    Level& level = stack_.back();
    // Emptied as it is taken: the continues below then leave no sibling, and the next round drops
    // the level.
    const std::optional<cos::ObjectId> id = std::exchange(level.next, std::nullopt);
    if (!id) {
      stack_.pop_back();
      continue;
    }
    // A repeated or unreadable item ends its sibling chain.
    if (visited_.contains(*id)) continue;
    const cos::Document::ObjectPtr item = document_.object(id->number);
    if (!item->as_dict()) continue;
    visited_.insert(*id);
    level.next = item->as_dict()->get_reference(names::kNext);
    if (level.count < std::numeric_limits<std::uint64_t>::max()) ++level.count;
    if (depth < max_depth_) pending_ = item->as_dict()->get_reference(names::kFirst);
    return id;
  }
  return std::nullopt;
}

Path ItemWalk::path() const {
  Path path;
  path.reserve(stack_.size());
  // Counts of 1 and 3 give [0, 2], the third child of the first item.
  for (const Level& level : stack_) path.push_back(level.count == 0 ? 0 : level.count - 1);
  return path;
}

}  // namespace vl::organize::outline::detail
