// The walk over the outline in document order: an item, its children, its
// next sibling. Explicit stack, so deep nesting costs memory, not call
// depth; a visited set (seeded with the root) returns every item at most
// once, so loops through /Next or /First end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "cos/document.hpp"
#include "organize/outline.hpp"

namespace vl::organize::outline::detail {

class ItemWalk {
 public:
  // Children of an item at depth d (top level 0) are visited when d is below
  // max_depth.
  ItemWalk(const cos::Document& document, std::size_t max_depth);

  // The next item's id; none at the end.
  std::optional<cos::ObjectId> next();
  // The path of the item returned last.
  Path path() const;

 private:
  struct Level {
    std::optional<cos::ObjectId> next;  // the sibling to visit next
    std::uint64_t count = 0;            // siblings returned so far
  };

  const cos::Document& document_;
  std::size_t max_depth_;
  std::vector<Level> stack_;
  std::unordered_set<cos::ObjectId> visited_;
  std::optional<cos::ObjectId> pending_;  // /First of the item returned last, to visit next
};

}  // namespace vl::organize::outline::detail
