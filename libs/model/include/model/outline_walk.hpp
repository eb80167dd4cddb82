// The walk over the bookmark tree in document order (an item, its children,
// its next sibling), for the inspection and for outline editing alike, so
// that both list the same items. The root and the items are indirect
// dictionaries (as the file format has them, and as edits need them to be
// addressable), reached through /Outlines, /First and /Next references; a
// repeated, missing or non-dictionary item ends its sibling chain, so loops
// end and every item comes once. An explicit stack: deep
// nesting costs memory, not call depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "model/object_lookup.hpp"

namespace vl::model {

struct OutlineEntry {
  cos::ObjectId id;
  const cos::Dictionary* dict = nullptr;  // valid while the lookup keeps it
  std::size_t depth = 0;                  // 0 for the top level
};

class OutlineWalk {
 public:
  // root is the catalog's /Outlines reference (which no item may repeat).
  // Children of an item at depth d are visited when d is below max_depth.
  OutlineWalk(const ObjectLookup& lookup, std::optional<cos::ObjectId> root, std::size_t max_depth);

  std::optional<OutlineEntry> next();
  // Positions among siblings from the top level down to the item returned
  // last.
  std::vector<std::uint64_t> path() const;
  // Whether an item had children below max_depth that were left out.
  bool cut_at_depth() const { return cut_at_depth_; }

 private:
  struct Level {
    std::optional<cos::ObjectId> next;  // the sibling to visit next
    std::uint64_t count = 0;            // siblings returned so far
  };

  const ObjectLookup& lookup_;
  std::size_t max_depth_;
  std::vector<Level> stack_;
  std::unordered_set<cos::ObjectId> visited_;
  std::optional<cos::ObjectId> pending_;  // /First of the item returned last, to visit next
  bool cut_at_depth_ = false;
};

}  // namespace vl::model
