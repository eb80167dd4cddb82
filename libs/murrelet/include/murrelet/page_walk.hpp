// The page-tree walk shared by every reader that presents objects as the
// tolerant reader's: pages in depth-first /Kids order, each node taken once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "murrelet/error.hpp"
#include "murrelet/object.hpp"
#include "murrelet/object_id.hpp"

namespace vl::murrelet {

// How the walk reads the tree: a node's dictionary by id, and a value (the
// /Kids entry) with its references followed.
struct PageTreeReader {
  std::function<Result<const Dictionary*>(ObjectId)> node;
  std::function<Result<const Object*>(const Object&)> follow;
};

// Page number (from 1) to page id, from the root node given. A node whose
// /Type is Page is a page; one whose /Type is Pages has its /Kids (kids that
// are references, in order) walked, without recursion. A node reached again
// (a /Kids entry pointing back up to an ancestor, or one listed twice) is
// passed over, as are unreadable or untyped nodes; after kMaxPageTreeKids
// /Kids entries no more kids are taken. The walk never fails.
std::map<std::uint32_t, ObjectId> walk_page_tree(ObjectId root, const PageTreeReader& reader);

}  // namespace vl::murrelet
