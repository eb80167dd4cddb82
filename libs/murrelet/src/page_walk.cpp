#include "murrelet/page_walk.hpp"

#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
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
    auto node = reader.node(id);
    if (!node.ok()) continue;
    auto type = node.value()->get_type();
    if (!type.ok()) continue;
    const std::string_view type_name = base::as_chars(type.value());
    if (type_name == "Page") {
      if (pages.size() >= std::numeric_limits<std::uint32_t>::max()) break;
      pages.emplace(static_cast<std::uint32_t>(pages.size() + 1), id);
    } else if (type_name == "Pages") {
      const Object* kids_entry = node.value()->find("Kids");
      if (!kids_entry) continue;
      auto kids = reader.follow(*kids_entry);
      if (!kids.ok()) continue;
      const Object::Array* list = kids.value()->get_if<Object::Array>();
      if (!list) continue;
      // Last kid first, so that the first kid is taken next.
      for (auto kid = list->rbegin(); kid != list->rend() && kids_left > 0; ++kid, --kids_left) {
        const ObjectId* kid_id = kid->get_if<ObjectId>();
        if (kid_id && !visited.contains(*kid_id)) stack.push_back(*kid_id);
      }
    }
  }
  return pages;
}

}  // namespace vl::murrelet
