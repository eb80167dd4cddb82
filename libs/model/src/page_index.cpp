#include "model/page_index.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <limits>
#include <unordered_set>
#include <utility>

#include "base/parallel_chunks.hpp"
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
bool is_branch(const cos::Object* type, bool has_kids, bool root) {
  if (type && type->is_name(names::kPages)) return true;
  const bool typed_page = type && type->is_name(names::kPage);
  return (root || has_kids) && !typed_page;
}

bool is_branch(const cos::Dictionary& node, bool root) {
  return is_branch(node.get(names::kType), node.contains_key(names::kKids), root);
}

// What tells a branch from a page, and a page's annotations taken on the
// way.
constexpr std::string_view kNodeKeys[] = {names::kType, names::kKids, names::kAnnots};
enum NodeKey : std::size_t { kTypeKey, kKidsKey, kAnnotsKey };

// A node's entries under kNodeKeys as the quick reading hands them over,
// a later repeat of a key in place of the earlier.
struct NodeEntries {
  std::optional<cos::Object> type;
  bool kids = false;
  std::optional<cos::Object> annots;

  void take(std::size_t key, cos::Object value) {
    if (key == kTypeKey) type = std::move(value);
    if (key == kKidsKey) kids = true;
    if (key == kAnnotsKey) annots = std::move(value);
  }
};

// A tree that says it holds fewer pages is walked on one thread: starting
// threads would cost more than the walk.
constexpr std::int64_t kSharedWalkPages = 2048;
// The walk goes on alone until this many nodes are pending (or for this
// many more steps), then cuts them into at most kMostShares runs: more
// runs than threads even out runs of unequal size.
constexpr std::size_t kPendingToShare = 32;
constexpr std::size_t kStepsBeforeSharing = 256;
constexpr std::size_t kMostShares = 64;
// Threads start one after another, tens of microseconds each: past this
// many, a 10,000-page walk gains less from one more than its start costs.
constexpr unsigned kMostThreads = 8;
// Nodes a share claims from the shared budget at a time.
constexpr std::size_t kBudgetBatch = 256;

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

// The same set, held through an owner of its own (which holds set).
std::shared_ptr<const cos::Dictionary> held_apart(const std::shared_ptr<const cos::Dictionary>& set) {
  auto owner = std::make_shared<const std::shared_ptr<const cos::Dictionary>>(set);
  return std::shared_ptr<const cos::Dictionary>(owner, set.get());
}

// Lets go of the file's pages read once the walk has found kReleasedPages
// more pages since released.
template <typename Walk>
void release_every(const cos::Document& document, const Walk& walk, std::size_t& released) {
  if (walk.found_count() - released < PageIndex::kReleasedPages) return;
  document.data()->release_read_pages();
  released = walk.found_count();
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
  if (index < walk_.found_count()) return walk_.found_ids[index];
  const std::optional<Found> found = find(document, index);
  if (!found) return std::nullopt;
  return found->id;
}

std::size_t PageIndex::count(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  walk_until(document, std::numeric_limits<std::size_t>::max());
  return walk_.found_count();
}

std::vector<std::string> PageIndex::warnings(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  walk_until(document, std::numeric_limits<std::size_t>::max());
  return walk_.warnings;
}

const std::vector<PageAnnotations>& PageIndex::annotations(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  walk_until(document, std::numeric_limits<std::size_t>::max());
  return walk_.annotations;
}

std::vector<Page> PageIndex::all_pages(const cos::Document& document) {
  const std::lock_guard lock(mutex_);
  std::vector<Page> pages;
  for (std::size_t index = 0; index < walk_.found_count(); ++index) {
    if (std::optional<Page> page = build(document, walk_.found_at(index))) pages.push_back(std::move(*page));
  }
  walk_until(document, std::numeric_limits<std::size_t>::max(), &pages);
  return pages;
}

std::optional<PageIndex::Found> PageIndex::find(const cos::Document& document, std::size_t index) {
  if (std::optional<Found> counted = find_by_count(document, index)) return counted;
  walk_until(document, index);
  if (index >= walk_.found_count()) return std::nullopt;
  return walk_.found_at(index);
}

std::optional<PageIndex::Found> PageIndex::find_by_count(const cos::Document& document, std::size_t index) {
  const bool walked_all = started_ && walk_.stack.empty();
  if (index < walk_.found_count() || walked_all || index - walk_.found_count() < count_lookup_distance_) {
    return std::nullopt;
  }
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

PageIndex::Found PageIndex::Walk::found_at(std::size_t index) const {
  // The last run starting at or before index.
  const auto run = std::upper_bound(inherited_runs.begin(), inherited_runs.end(), index,
                                    [](std::size_t at, const auto& each) { return at < each.first; });
  return Found{found_ids[index], std::prev(run)->second};
}

void PageIndex::Walk::add_found(cos::ObjectId id, std::shared_ptr<const cos::Dictionary> inherited) {
  if (inherited_runs.empty() || inherited_runs.back().second != inherited) {
    inherited_runs.emplace_back(found_ids.size(), std::move(inherited));
  }
  found_ids.push_back(id);
}

void PageIndex::Walk::append(Walk&& later) {
  const std::size_t offset = found_count();
  for (auto& [first, inherited] : later.inherited_runs) {
    if (inherited_runs.empty() || inherited_runs.back().second != inherited) {
      inherited_runs.emplace_back(offset + first, std::move(inherited));
    }
  }
  found_ids.insert(found_ids.end(), later.found_ids.begin(), later.found_ids.end());
  for (PageAnnotations& entry : later.annotations)
    annotations.push_back({offset + entry.page, std::move(entry.annots)});
}

void PageIndex::walk_until(const cos::Document& document, std::size_t pages, std::vector<Page>* built) {
  if (!started_) {
    started_ = true;
    const std::optional<cos::ObjectId> root_id = document.root_id();
    const cos::Document::ObjectPtr root = root_id ? document.object(root_id->number) : nullptr;
    const cos::Dictionary* catalog = root ? root->as_dict() : nullptr;
    tree_root_ = catalog ? catalog->get_reference(names::kPages) : std::nullopt;
    if (tree_root_) {
      walk_.stack.push_back({*tree_root_, std::make_shared<const cos::Dictionary>()});
      walk_.queued = 1;
    }
  }
  if (pages != std::numeric_limits<std::size_t>::max()) {
    while (walk_.found_count() <= pages && !walk_.stack.empty()) walk_.step(document, *tree_root_, built);
    return;
  }
  const std::size_t first = walk_.found_count();
  if (!built) share_rest(document);
  for (std::size_t released = walk_.found_count(); !walk_.stack.empty();) {
    walk_.step(document, *tree_root_, built);
    release_every(document, walk_, released);
  }
  // A short walk read too little to be worth a call to the system.
  if (walk_.found_count() - first >= kReleasedPages) document.data()->release_read_pages();
}

void PageIndex::share_rest(const cos::Document& document) {
  if (walk_.stack.empty()) return;
  // Threads pay for a tree of thousands of pages; what a tree claims only
  // decides whether to try.
  static constexpr std::string_view kCountKey[] = {names::kCount};
  const std::optional<cos::Dictionary> root = document.peek_entries(tree_root_->number, kCountKey);
  const std::optional<std::int64_t> claimed = root ? root->get_i64(names::kCount) : std::nullopt;
  if (!claimed || *claimed < kSharedWalkPages) return;
  // Down the first branches until enough nodes are pending to share out.
  for (std::size_t steps = 0;
       steps < kStepsBeforeSharing && !walk_.stack.empty() && walk_.stack.size() < kPendingToShare; ++steps) {
    walk_.step(document, *tree_root_, nullptr);
  }
  if (walk_.stack.size() < 2) return;

  // Each share walks a run of the pending nodes, in the order the one walk
  // takes them, and lists the nodes it took. The budget of nodes left is
  // shared, so that the shares together take no more than the one walk
  // could.
  struct Share {
    Walk walk;
    std::vector<cos::ObjectId> taken;
    bool cut = false;
  };
  const std::vector<WorkItem> pending(walk_.stack.rbegin(), walk_.stack.rend());
  std::vector<Share> shares(std::min(pending.size(), kMostShares));
  const std::size_t budget = kMaxPageTreeNodes - std::min(kMaxPageTreeNodes, walk_.visited.size());
  std::atomic<std::size_t> taken{0};
  base::for_each_chunk_apart(shares.size(), kMostThreads, [&](std::size_t s) {
    Share& share = shares[s];
    std::size_t released = 0;
    const std::size_t from = s * pending.size() / shares.size();
    const std::size_t to = (s + 1) * pending.size() / shares.size();
    // Siblings share one inherited set: held here through an owner of the
    // share's own, the count of its holders that the share changes at
    // every page stays with the thread walking it instead of passing
    // between the threads' caches.
    std::shared_ptr<const cos::Dictionary> held;
    for (std::size_t i = to; i-- > from;) {
      const WorkItem& item = pending[i];
      if (!held || held.get() != item.inherited.get()) held = held_apart(item.inherited);
      share.walk.stack.push_back({item.id, held});
    }
    // Nodes are claimed from the budget a batch at a time: a count that
    // every thread changed at every node would pass between their caches.
    std::size_t allowance = 0;
    while (!share.walk.stack.empty()) {
      if (allowance == 0) {
        const std::size_t before = taken.fetch_add(kBudgetBatch, std::memory_order_relaxed);
        allowance = before < budget ? std::min(kBudgetBatch, budget - before) : 0;
      }
      if (!share.walk.warnings.empty() || allowance-- == 0) {
        share.cut = true;
        return;
      }
      share.taken.push_back(share.walk.stack.back().id);
      share.walk.step(document, *tree_root_, nullptr);
      release_every(document, share.walk, released);
    }
    share.cut = !share.walk.warnings.empty();
  });

  // The one walk would have found the same when no share was cut and no
  // node was taken twice: it would have found nothing reached again, and so
  // taken every node the shares took, in their order.
  std::size_t queued = walk_.queued;
  cos::ObjectIdSet seen;
  for (const Share& share : shares) {
    if (share.cut) return;
    queued += share.walk.queued;
    for (const cos::ObjectId id : share.taken) {
      if (walk_.visited.contains(id) || !seen.insert(id)) return;
    }
  }
  if (queued >= kMaxPageTreeEntries) return;
  for (Share& share : shares) {
    for (const cos::ObjectId id : share.taken) walk_.visited.insert(id);
    walk_.append(std::move(share.walk));
  }
  walk_.queued = queued;
  walk_.stack.clear();
}

void PageIndex::Walk::reached_again(cos::ObjectId id) {
  // Said once, naming the first node reached again.
  if (!warnings.empty()) return;
  warnings.push_back("object " + std::to_string(id.number) + " " + std::to_string(id.generation) +
                     " is reached again in the page tree (a loop or a repeated /Kids entry) and read once");
}

void PageIndex::Walk::step(const cos::Document& document, cos::ObjectId root_id, std::vector<Page>* built) {
  WorkItem item = std::move(stack.back());
  stack.pop_back();
  if (visited.contains(item.id)) {
    reached_again(item.id);
    return;
  }
  if (visited.size() >= kMaxPageTreeNodes) return;
  visited.insert(item.id);

  // Most nodes are pages: two keys tell, their values handed over without
  // building a dictionary (the page is read in full when it is asked for).
  // A walk that builds every page reads each in full at once instead.
  const bool root = item.id == root_id;
  NodeEntries entries;
  const bool peeked =
      !built && document.peek_each(item.id.number, kNodeKeys, [&entries](std::size_t key, cos::Object value) {
        entries.take(key, std::move(value));
      });
  if (peeked && !is_branch(entries.type ? &*entries.type : nullptr, entries.kids, root)) {
    if (entries.annots) annotations.push_back({found_count(), std::move(*entries.annots)});
    add_found(item.id, std::move(item.inherited));
    return;
  }
  // A branch the quick reading found is read once, for its kids, and kept
  // out of the cache: a long document's /Kids arrays would stay there.
  const cos::Document::ObjectPtr object =
      peeked ? std::make_shared<const cos::Object>(document.detached_object(item.id.number))
             : document.object(item.id.number);
  const cos::Dictionary* node = object ? object->as_dict() : nullptr;
  if (!node) return;

  if (!is_branch(*node, root)) {
    // A page keeps its parent's set: its own values win when it is built.
    if (built) built->push_back(make_page(item.id, *node, *item.inherited));
    const cos::Object* own_annots = object->as_stream() ? nullptr : node->get(names::kAnnots);
    if (own_annots) annotations.push_back({found_count(), *own_annots});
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
    if (visited.contains(*kid_id)) {
      reached_again(*kid_id);
      continue;
    }
    if (queued >= kMaxPageTreeEntries) break;
    ++queued;
    stack.push_back({*kid_id, inherited});
  }
}

}  // namespace vl::model
