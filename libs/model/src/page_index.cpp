#include "model/page_index.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <unordered_set>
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

// What tells a branch from a page, and a page's annotations taken on the
// way.
constexpr std::string_view kNodeKeys[] = {names::kType, names::kKids, names::kAnnots};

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

// What tells a branch from a page, how many pages a branch holds and which
// branch holds the node.
constexpr std::string_view kShareKeys[] = {names::kType, names::kKids, names::kCount, names::kParent};

// What a kid of parent adds to its /Count: 1 for a page, its own /Count for
// a branch whose /Count can stand for its kids. None for a kid that names
// another parent.
struct Share {
  std::uint64_t pages = 0;
  bool is_page = false;
};
std::optional<Share> share_of(const cos::Document& document, cos::ObjectId id, cos::ObjectId parent) {
  const std::optional<cos::Dictionary> peeked = document.peek_entries(id.number, kShareKeys);
  cos::Document::ObjectPtr object;
  const cos::Dictionary* node = peeked ? &*peeked : nullptr;
  if (!node) {
    object = document.object(id.number);
    node = object ? object->as_dict() : nullptr;
  }
  if (!node || node->get_reference(names::kParent) != parent) return std::nullopt;
  if (!is_branch(*node, false)) return Share{1, true};
  const std::optional<std::int64_t> count = node->get_i64(names::kCount);
  const std::vector<cos::Object>* kids = node->get_array(names::kKids);
  if (!count || !kids || *count < 0 || static_cast<std::uint64_t>(*count) < kids->size()) return std::nullopt;
  return Share{static_cast<std::uint64_t>(*count), false};
}

}  // namespace

std::optional<Page> PageIndex::page(const cos::Document& document, std::size_t index) {
  const std::lock_guard lock(mutex_);
  const std::optional<Found> found = find(document, index);
  if (!found) return std::nullopt;
  return build(document, *found);
}

std::optional<Page> PageIndex::page_uncached(const cos::Document& document, std::size_t index) {
  const std::lock_guard lock(mutex_);
  const std::optional<Found> found = find(document, index);
  if (!found) return std::nullopt;
  return build(document, *found, false);
}

std::optional<Page> PageIndex::page_entries(const cos::Document& document, std::size_t index,
                                            std::span<const std::string_view> keys) {
  Found found;
  {
    const std::lock_guard lock(mutex_);
    std::optional<Found> found_now = find(document, index);
    if (!found_now) return std::nullopt;
    found = std::move(*found_now);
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
  // A page the walk passed: its id alone, for callers going through them all.
  if (index < found_count()) return found_ids_[index];
  const std::optional<Found> found = find(document, index);
  if (!found) return std::nullopt;
  return found->id;
}

std::size_t PageIndex::count(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  walk_until(document, std::numeric_limits<std::size_t>::max());
  return found_count();
}

std::vector<std::string> PageIndex::warnings(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  walk_until(document, std::numeric_limits<std::size_t>::max());
  return warnings_;
}

const std::vector<PageAnnotations>& PageIndex::annotations(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  walk_until(document, std::numeric_limits<std::size_t>::max());
  return annotations_;
}

std::vector<Page> PageIndex::all_pages(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  std::vector<Page> pages;
  for (std::size_t index = 0; index < found_count(); ++index) {
    if (std::optional<Page> page = build(document, found_at(index))) pages.push_back(std::move(*page));
  }
  walk_until(document, std::numeric_limits<std::size_t>::max(), &pages);
  return pages;
}

std::optional<PageIndex::Found> PageIndex::find(const cos::Document& document, std::size_t index) {
  if (std::optional<Found> counted = find_by_count(document, index)) return counted;
  walk_until(document, index);
  if (index >= found_count()) return std::nullopt;
  return found_at(index);
}

std::optional<PageIndex::Found> PageIndex::find_by_count(const cos::Document& document, std::size_t index) {
  const bool walked_all = started_ && stack_.empty();
  if (index < found_count() || walked_all || index - found_count() < count_lookup_distance_) return std::nullopt;
  const std::optional<cos::ObjectId> root_id = document.root_id();
  const cos::Document::ObjectPtr root = root_id ? document.object(root_id->number) : nullptr;
  const cos::Dictionary* catalog = root ? root->as_dict() : nullptr;
  std::optional<cos::ObjectId> node_id = catalog ? catalog->get_reference(names::kPages) : std::nullopt;
  if (!node_id) return std::nullopt;

  std::unordered_set<cos::ObjectId> seen{*node_id};
  auto inherited = std::make_shared<const cos::Dictionary>();
  // index counts from the first page under the node on the path.
  for (bool root_node = true;; root_node = false) {
    const cos::Document::ObjectPtr object = document.object(node_id->number);
    const cos::Dictionary* node = object ? object->as_dict() : nullptr;
    if (!node || !is_branch(*node, root_node)) return std::nullopt;
    const std::optional<std::int64_t> count = node->get_i64(names::kCount);
    const cos::Resolved<cos::Object::Array> kids = cos::array(document, *node, names::kKids);
    if (!count || *count < 0 || static_cast<std::uint64_t>(*count) > kMaxPageTreeNodes || !kids) return std::nullopt;
    inherited = std::make_shared<const cos::Dictionary>(own_inherited(*inherited, *node));

    // Each kid's share of the pages, and the kid holding page index.
    std::uint64_t total = 0;
    std::optional<cos::ObjectId> next;
    bool next_is_page = false;
    for (const cos::Object& kid : *kids) {
      const std::optional<cos::ObjectId> kid_id = kid.as_reference();
      if (!kid_id || !seen.insert(*kid_id).second) return std::nullopt;
      const std::optional<Share> share = share_of(document, *kid_id, *node_id);
      if (!share) return std::nullopt;
      if (!next && index < total + share->pages) {
        next = kid_id;
        next_is_page = share->is_page;
        index -= static_cast<std::size_t>(total);
      }
      total += share->pages;
    }
    if (total != static_cast<std::uint64_t>(*count) || !next) return std::nullopt;
    if (next_is_page) return Found{*next, std::move(inherited)};
    node_id = next;
  }
}

std::optional<Page> PageIndex::build(const cos::Document& document, const Found& found, bool cached) const {
  const cos::Document::ObjectPtr object =
      cached ? document.object(found.id.number)
             : std::make_shared<const cos::Object>(document.detached_object(found.id.number));
  const cos::Dictionary* node = object ? object->as_dict() : nullptr;
  if (!node) return std::nullopt;
  return make_page(found.id, *node, *found.inherited);
}

PageIndex::Found PageIndex::found_at(std::size_t index) const {
  // The last run starting at or before index.
  const auto run = std::upper_bound(inherited_runs_.begin(), inherited_runs_.end(), index,
                                    [](std::size_t at, const auto& each) { return at < each.first; });
  return Found{found_ids_[index], std::prev(run)->second};
}

void PageIndex::add_found(cos::ObjectId id, std::shared_ptr<const cos::Dictionary> inherited) {
  if (inherited_runs_.empty() || inherited_runs_.back().second != inherited) {
    inherited_runs_.emplace_back(found_ids_.size(), std::move(inherited));
  }
  found_ids_.push_back(id);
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
  while (found_count() <= pages && !stack_.empty()) step(document, built);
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
  std::optional<cos::Dictionary> keys = built ? std::nullopt : document.peek_entries(item.id.number, kNodeKeys);
  if (keys && !is_branch(*keys, root)) {
    if (cos::Object* annots = keys->get_mut(names::kAnnots)) {
      annotations_.push_back({found_count(), std::move(*annots)});
    }
    add_found(item.id, std::move(item.inherited));
    return;
  }
  // A branch the quick reading found is read once, for its kids, and kept
  // out of the cache: a long document's /Kids arrays would stay there.
  const cos::Document::ObjectPtr object =
      keys ? std::make_shared<const cos::Object>(document.detached_object(item.id.number))
           : document.object(item.id.number);
  const cos::Dictionary* node = object ? object->as_dict() : nullptr;
  if (!node) return;

  if (!is_branch(*node, root)) {
    // A page keeps its parent's set: its own values win when it is built.
    if (built) built->push_back(make_page(item.id, *node, *item.inherited));
    const cos::Object* annots = object->as_stream() ? nullptr : node->get(names::kAnnots);
    if (annots) annotations_.push_back({found_count(), *annots});
    add_found(item.id, std::move(item.inherited));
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
