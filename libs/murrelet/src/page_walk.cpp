#include "murrelet/page_walk.hpp"

#include <limits>
#include <set>
#include <vector>

#include "murrelet/limits.hpp"

namespace vl::murrelet {

std::map<std::uint32_t, ObjectId> walk_page_tree(ObjectId root, const PageTreeReader& reader) {
  std::map<std::uint32_t, ObjectId> pages;
  // Each node is taken once, so the walk ends on any tree, however deep or
  // looping; the kids looked at are counted as well.
  std::size_t kids_left = kMaxPageTreeKids;
  std::vector<ObjectId> stack;
  stack.reserve(kPageTreeStackReserve);
  stack.push_back(root);
  std::set<ObjectId> visited;
  while (!stack.empty()) {
    const ObjectId id = stack.back();
    stack.pop_back();
    if (!visited.insert(id).second) continue;
    const PageTreeNode node = reader(id);
    if (node.type == PageTreeNode::Type::Page) {
      if (pages.size() >= std::numeric_limits<std::uint32_t>::max()) break;
      pages.emplace(static_cast<std::uint32_t>(pages.size() + 1), id);
    } else if (node.type == PageTreeNode::Type::Pages) {
      // Last kid first, so that the first kid is taken next.
      for (auto kid = node.kids.rbegin(); kid != node.kids.rend() && kids_left > 0; ++kid, --kids_left) {
        if (*kid && !visited.contains(**kid)) stack.push_back(**kid);
      }
    }
  }
  return pages;
}

}  // namespace vl::murrelet
