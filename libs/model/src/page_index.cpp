#include "model/page_index.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/limits.hpp"

namespace vl::model {

namespace names = cos::names;

namespace {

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

// What tells a branch from a page.
constexpr std::string_view kNodeKeys[] = {names::kType, names::kKids};

// The page's own values win; the inherited ones are appended in the order
// of kInheritableKeys.
Page make_page(cos::ObjectId id, const cos::Dictionary& node, const cos::Dictionary& inherited) {
  Page page{id, node};
  for (const std::string_view key : kInheritableKeys) {
    if (page.dictionary.contains_key(key)) continue;
    if (const cos::Object* value = inherited.get(key)) page.dictionary.set(key, *value);
  }
  return page;
}

}  // namespace

std::optional<Page> PageIndex::page(const cos::Document& document, std::size_t index) {
  const std::lock_guard lock(mutex_);
  walk_until(document, index);
  if (index >= found_.size()) return std::nullopt;
  return build(document, found_[index]);
}

std::optional<Page> PageIndex::page_entries(const cos::Document& document, std::size_t index,
                                            std::span<const std::string_view> keys) {
  Found found;
  {
    const std::lock_guard lock(mutex_);
    walk_until(document, index);
    if (index >= found_.size()) return std::nullopt;
    found = found_[index];
  }
  std::optional<cos::Dictionary> own = document.peek_entries(found.id.number, keys);
  if (!own) return build(document, found);
  Page page{found.id, std::move(*own)};
  for (const std::string_view key : kInheritableKeys) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end() || page.dictionary.contains_key(key)) continue;
    if (const cos::Object* value = found.inherited->get(key)) page.dictionary.set(key, *value);
  }
  return page;
}

std::optional<cos::ObjectId> PageIndex::page_id(const cos::Document& document, std::size_t index) {
  const std::lock_guard lock(mutex_);
  walk_until(document, index);
  if (index >= found_.size()) return std::nullopt;
  return found_[index].id;
}

std::size_t PageIndex::count(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  walk_until(document, std::numeric_limits<std::size_t>::max());
  return found_.size();
}

std::vector<std::string> PageIndex::warnings(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  walk_until(document, std::numeric_limits<std::size_t>::max());
  return warnings_;
}

std::vector<Page> PageIndex::all_pages(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  std::vector<Page> pages;
  for (const Found& found : found_) {
    if (std::optional<Page> page = build(document, found)) pages.push_back(std::move(*page));
  }
  walk_until(document, std::numeric_limits<std::size_t>::max(), &pages);
  return pages;
}

std::optional<Page> PageIndex::build(const cos::Document& document, const Found& found) const {
  const cos::Document::ObjectPtr object = document.object(found.id.number);
  const cos::Dictionary* node = object ? object->as_dict() : nullptr;
  if (!node) return std::nullopt;
  return make_page(found.id, *node, *found.inherited);
}

void PageIndex::walk_until(const cos::Document& document, std::size_t pages, std::vector<Page>* built) {
  if (!started_) {
    started_ = true;
    const std::optional<cos::ObjectId> root_id = document.root_id();
    const cos::Document::ObjectPtr root = root_id ? document.object(root_id->number) : nullptr;
    const cos::Dictionary* catalog = root ? root->as_dict() : nullptr;
    tree_root_ = catalog ? catalog->get_reference(names::kPages) : std::nullopt;
    if (tree_root_) {
      stack_.push_back({*tree_root_, std::make_shared<const cos::Dictionary>()});
      queued_ = 1;
    }
  }
  while (found_.size() <= pages && !stack_.empty()) step(document, built);
}

void PageIndex::reached_again(cos::ObjectId id) {
  // Said once, naming the first node reached again.
  if (!warnings_.empty()) return;
  warnings_.push_back("object " + std::to_string(id.number) + " " + std::to_string(id.generation) +
                      " is reached again in the page tree (a loop or a repeated /Kids entry) and read once");
}

void PageIndex::step(const cos::Document& document, std::vector<Page>* built) {
  WorkItem item = std::move(stack_.back());
  stack_.pop_back();
  if (visited_.contains(item.id)) {
    reached_again(item.id);
    return;
  }
  if (visited_.size() >= kMaxPageTreeNodes) return;
  visited_.insert(item.id);

  // Most nodes are pages: two keys tell, without building the whole
  // dictionary (which is read when the page itself is asked for). A walk
  // that builds every page reads each in full at once instead.
  const bool root = item.id == *tree_root_;
  if (const std::optional<cos::Dictionary> keys =
          built ? std::nullopt : document.peek_entries(item.id.number, kNodeKeys);
      keys && !is_branch(*keys, root)) {
    found_.push_back({item.id, std::move(item.inherited)});
    return;
  }
  const cos::Document::ObjectPtr object = document.object(item.id.number);
  const cos::Dictionary* node = object ? object->as_dict() : nullptr;
  if (!node) return;

  if (!is_branch(*node, root)) {
    // A page keeps its parent's set: its own values win when it is built.
    if (built) built->push_back(make_page(item.id, *node, *item.inherited));
    found_.push_back({item.id, std::move(item.inherited)});
    return;
  }
  const cos::Resolved<cos::Object::Array> kids = cos::array(document, *node, names::kKids);
  if (!kids) return;
  auto inherited = std::make_shared<const cos::Dictionary>(own_inherited(*item.inherited, *node));
  // Last kid first, so that the first kid is taken next.
  for (auto kid = kids->rbegin(); kid != kids->rend(); ++kid) {
    const std::optional<cos::ObjectId> kid_id = kid->as_reference();
    if (!kid_id) continue;
    if (visited_.contains(*kid_id)) {
      reached_again(*kid_id);
      continue;
    }
    if (queued_ >= kMaxPageTreeEntries) break;
    ++queued_;
    stack_.push_back({*kid_id, inherited});
  }
}

}  // namespace vl::model
