#include "model/page.hpp"

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/limits.hpp"

namespace vl::model {

namespace names = cos::names;

namespace {

// One pending node with the attributes it inherits. Siblings share one
// inherited set, so queuing a kid costs no copy of large /Resources.
struct WorkItem {
  cos::ObjectId id;
  std::shared_ptr<const cos::Dictionary> inherited;
};

// The node's own inherited set: the parent's with the node's own values of
// the inheritable keys put in their place.
cos::Dictionary own_inherited(const cos::Dictionary& inherited, const cos::Dictionary& node) {
  cos::Dictionary own = inherited;
  for (const std::string_view key : kInheritableKeys) {
    if (const cos::Object* value = node.get(key)) own.set(key, *value);
  }
  return own;
}

// /Type counts only when stored directly as a name. The root is a page only
// when it says so (a tree of one page written without its branch): an empty
// or untyped root is an empty tree, not a page.
bool is_branch(const cos::Dictionary& node, bool root) {
  const cos::Object* type = node.get(names::kType);
  if (type && type->is_name(names::kPages)) return true;
  const bool typed_page = type && type->is_name(names::kPage);
  return (root || node.contains_key(names::kKids)) && !typed_page;
}

Page make_page(cos::ObjectId id, const cos::Dictionary& node, const cos::Dictionary& inherited) {
  Page page{id, node};
  for (const std::string_view key : kInheritableKeys) {
    if (page.dictionary.contains_key(key)) continue;
    if (const cos::Object* value = inherited.get(key)) page.dictionary.set(key, *value);
  }
  return page;
}

}  // namespace

PageTree page_tree(const cos::Document& document) {
  PageTree tree;
  std::vector<Page>& result = tree.pages;
  const std::optional<cos::ObjectId> root_id = document.root_id();
  if (!root_id) return tree;
  const cos::Document::ObjectPtr root = document.object(root_id->number);
  const cos::Dictionary* catalog = root ? root->as_dict() : nullptr;
  if (!catalog) return tree;
  const std::optional<cos::ObjectId> tree_root = catalog->get_reference(names::kPages);
  if (!tree_root) return tree;

  std::vector<WorkItem> stack{{*tree_root, std::make_shared<const cos::Dictionary>()}};
  std::size_t queued = 1;
  std::unordered_set<cos::ObjectId> visited;
  // Said once, naming the first node reached again.
  auto reached_again = [&](cos::ObjectId id) {
    if (!tree.warnings.empty()) return;
    tree.warnings.push_back("object " + std::to_string(id.number) + " " + std::to_string(id.generation) +
                            " is reached again in the page tree (a loop or a repeated /Kids entry) and read once");
  };
  while (!stack.empty()) {
    WorkItem item = std::move(stack.back());
    stack.pop_back();
    if (visited.contains(item.id)) {
      reached_again(item.id);
      continue;
    }
    if (visited.size() >= kMaxPageTreeNodes) continue;
    visited.insert(item.id);

    const cos::Document::ObjectPtr object = document.object(item.id.number);
    const cos::Dictionary* node = object ? object->as_dict() : nullptr;
    if (!node) continue;
    auto inherited = std::make_shared<const cos::Dictionary>(own_inherited(*item.inherited, *node));

    if (!is_branch(*node, item.id == *tree_root)) {
      result.push_back(make_page(item.id, *node, *inherited));
      continue;
    }
    const cos::Resolved<cos::Object::Array> kids = cos::array(document, *node, names::kKids);
    if (!kids) continue;
    // Last kid first, so that the first kid is taken next.
    for (auto kid = kids->rbegin(); kid != kids->rend(); ++kid) {
      const std::optional<cos::ObjectId> kid_id = kid->as_reference();
      if (!kid_id) continue;
      if (visited.contains(*kid_id)) {
        reached_again(*kid_id);
        continue;
      }
      if (queued >= kMaxPageTreeEntries) break;
      ++queued;
      stack.push_back({*kid_id, inherited});
    }
  }
  return tree;
}

std::vector<Page> pages(const cos::Document& document) { return page_tree(document).pages; }

}  // namespace vl::model
