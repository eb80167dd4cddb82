/*
 * Walks an outline depth first, parents before their kids, with a stack of levels in place of
 * recursion. Each call of next returns one item, and path then describes that item until the
 * following call.
 */
#include "model/outline_walk.hpp"

#include <limits>
#include <utility>

#include "cos/names.hpp"

namespace vl::model {

namespace names = cos::names;

namespace {

std::optional<cos::ObjectId> reference(const cos::Dictionary& dict, cos::KeyView key) {
  const cos::Object* value = dict.get(key);
  return value ? value->as_reference() : std::nullopt;
}

}  // namespace

// The root counts as visited, so an item that links back to it is not returned.
OutlineWalk::OutlineWalk(const ObjectLookup& lookup, std::optional<cos::ObjectId> root, std::size_t max_depth)
    : lookup_(lookup), max_depth_(max_depth) {
  if (!root) return;
  visited_.insert(*root);
  const cos::Object* outlines = lookup_(*root);
  if (outlines && outlines->as_dict()) stack_.push_back({reference(*outlines->as_dict(), names::kFirst), 0});
}

std::optional<OutlineEntry> OutlineWalk::next() {
  // The kids' level is pushed one call late, so that path still ends at the parent just returned.
  if (pending_) stack_.push_back({std::exchange(pending_, std::nullopt), 0});
  while (!stack_.empty()) {
    const std::size_t depth = stack_.size() - 1;
    Level& level = stack_.back();
    const std::optional<cos::ObjectId> id = std::exchange(level.next, std::nullopt);
    if (!id) {
      stack_.pop_back();
      continue;
    }
    // The level's next is already empty, so a repeated or unreadable item ends its level: the
    // following round pops it.
    if (visited_.contains(*id)) continue;
    const cos::Object* item = lookup_(*id);
    const cos::Dictionary* dict = item ? item->as_dict() : nullptr;
    if (!dict) continue;
    visited_.insert(*id);
    level.next = reference(*dict, names::kNext);
    if (level.count < std::numeric_limits<std::uint64_t>::max()) ++level.count;
    if (const std::optional<cos::ObjectId> first = reference(*dict, names::kFirst)) {
      // Items at max_depth_ are still returned; only their kids are cut, and that is recorded.
      if (depth < max_depth_) {
        pending_ = first;
      } else {
        cut_at_depth_ = true;
      }
    }
    return OutlineEntry{*id, dict, depth};
  }
  return std::nullopt;
}

// Zero-based positions from the top: the first kid of the second top item gives {1, 0}.
std::vector<std::uint64_t> OutlineWalk::path() const {
  std::vector<std::uint64_t> path;
  path.reserve(stack_.size());
  for (const Level& level : stack_) path.push_back(level.count == 0 ? 0 : level.count - 1);
  return path;
}

}  // namespace vl::model
