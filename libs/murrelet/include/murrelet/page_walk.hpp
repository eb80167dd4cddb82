// The page-tree walk shared by both readers (each reads the nodes from its
// own objects): pages in depth-first /Kids order, each node taken once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "murrelet/object_id.hpp"

namespace vl::murrelet {

// A node of the tree as the walk needs it.
struct PageTreeNode {
  // Other: unreadable, untyped, or of another /Type.
  enum class Type { Page, Pages, Other };
  Type type = Type::Other;
  // A Pages node's /Kids in order, none for a kid that is no reference;
  // empty when /Kids is missing or no array.
  std::vector<std::optional<ObjectId>> kids;
};

// How the walk reads a node by id.
using PageTreeReader = std::function<PageTreeNode(ObjectId)>;

// Page number (from 1) to page id, from the root node given. A node whose
// /Type is Page is a page; one whose /Type is Pages has its /Kids (kids that
// are references, in order) walked, without recursion. A node reached again
// (a /Kids entry pointing back up to an ancestor, or one listed twice) is
// passed over, as are unreadable or untyped nodes; after kMaxPageTreeKids
// /Kids entries no more kids are taken. The walk never fails.
std::map<std::uint32_t, ObjectId> walk_page_tree(ObjectId root, const PageTreeReader& reader);

}  // namespace vl::murrelet
