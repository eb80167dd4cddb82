/*
 * Resolves paths of child indices to outline items and rewrites the links and counts that hold the
 * outline together. Lookups go through children, which turns a /First and /Next chain into a list
 * and can follow a PlannedLinks overlay in place of the stored links, so a position can be found
 * before an edit is written. Writes go through set_entries, which leaves an object alone when
 * nothing would change. relink does not touch /Count, so recount has to run after a change of
 * structure.
 */
#include "outline/tree.hpp"

#include <algorithm>
#include <limits>

#include "cos/names.hpp"
#include "organize/pages.hpp"

namespace vl::organize::outline::detail {

namespace names = cos::names;

namespace {

// An index past the end gives none, which set_entries takes as an order to remove the key; that is
// how the last child loses its /Next.
std::optional<cos::Object> reference_or_none(std::span<const cos::ObjectId> ids, std::size_t i) {
  if (i >= ids.size()) return std::nullopt;
  return cos::Object(ids[i]);
}

// Clamps at the upper limit only, which is enough for recount, whose summands are never negative.
// The test subtracts b from the maximum because testing a + b would itself overflow.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) return std::numeric_limits<std::int64_t>::max();
  return a + b;
}

}  // namespace

PlannedLinks::PlannedLinks(cos::ObjectId parent, std::span<const cos::ObjectId> children) : parent_(parent) {
  if (!children.empty()) first_ = children.front();
  for (std::size_t i = 0; i < children.size(); ++i) {
    next_[children[i]] = i + 1 < children.size() ? std::optional<cos::ObjectId>(children[i + 1]) : std::nullopt;
  }
}

// The outer optional says whether the id is in the plan, the inner one whether anything follows
// it. The last planned child therefore gives a filled outer value holding none, which ends the
// chain, while an unlisted id falls back to its stored /Next.
std::optional<std::optional<cos::ObjectId>> PlannedLinks::next(cos::ObjectId id) const {
  const auto it = next_.find(id);
  if (it == next_.end()) return std::nullopt;
  return it->second;
}

std::vector<cos::ObjectId> children(const cos::Document& document, cos::ObjectId node, IdSet& visited,
                                    const PlannedLinks* planned) {
  std::vector<cos::ObjectId> list;
  std::optional<cos::ObjectId> id;
  // For the planned parent the stored /First is ignored even when the plan is empty, so a parent
  // about to lose its last child already lists none.
  if (planned && node == planned->parent()) {
    id = planned->first();
  } else {
    const cos::Document::ObjectPtr object = document.object(node.number);
    if (object->as_dict()) id = object->as_dict()->get_reference(names::kFirst);
  }
  while (id) {
    // An id seen before ends the list, which keeps a /Next loop from running forever. Because the
    // set is shared between calls, a chain that leads back to an ancestor stops here too.
    if (!visited.insert(*id).second) break;
    const cos::Document::ObjectPtr item = document.object(id->number);
    if (!item->as_dict()) break;
    list.push_back(*id);
    const auto planned_next = planned ? planned->next(*id) : std::nullopt;
    id = planned_next ? *planned_next : item->as_dict()->get_reference(names::kNext);
  }
  return list;
}

base::Result<Located, OutlineError> find_item(const cos::Document& document, const Path& path,
                                              const PlannedLinks* planned) {
  const std::optional<cos::ObjectId> root = outline_root(document);
  if (!root || path.empty()) return base::err(OutlineError(OutlineError::NoBookmark{path}));
  // The root goes in first and the set is kept for all levels, so no level can list the root or a
  // node met higher up.
  IdSet visited{*root};
  cos::ObjectId node = *root;
  for (std::size_t level = 0; level < path.size(); ++level) {
    const std::vector<cos::ObjectId> list = children(document, node, visited, planned);
    if (path[level] >= list.size()) return base::err(OutlineError(OutlineError::NoBookmark{path}));
    const cos::ObjectId child = list[path[level]];
    if (level + 1 == path.size()) return Located{child, node};
    node = child;
  }
  return base::err(OutlineError(OutlineError::NoBookmark{path}));  // not reached: the path is not empty
}

base::Result<cos::ObjectId, OutlineError> parent_for(cos::Document& document, const Path& path) {
  if (!path.empty()) {
    VL_TRY(const Located found, find_item(document, path));
    return found.item;
  }
  if (const std::optional<cos::ObjectId> root = outline_root(document)) return *root;
  // The catalog is looked up before the new root is added, so a document without one gets no stray
  // outline object.
  const std::optional<cos::ObjectId> catalog = document.root_id();
  if (!catalog) return base::err(OutlineError(Error(Error::NoPageTree{})));
  VL_TRY(const cos::ObjectId root,
         document.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kOutlines)}})));
  VL_CHECK(document.update_dictionary(catalog->number, catalog->generation,
                                      [&](cos::Dictionary& d) { d.set(names::kOutlines, root); }));
  return root;
}

base::Result<cos::Object, OutlineError> page_destination(const cos::Document& document, std::uint64_t page) {
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  if (page >= pages.size()) return base::err(OutlineError(Error::page_out_of_range(page)));
  return cos::Object(cos::Object::Array{pages[page].id, cos::Object::name(names::kXYZ), {}, {}, {}});
}

base::Status<OutlineError> set_entries(cos::Document& document, cos::ObjectId id, std::vector<Entry> entries) {
  const cos::Document::ObjectPtr object = document.object(id.number);
  const cos::Dictionary* dict = object->as_dict();
  // Wanting a key removed matches only when it is absent now. If the object is no dictionary,
  // every key counts as absent, so pure removals write nothing.
  const bool same = std::all_of(entries.begin(), entries.end(), [&](const Entry& e) {
    const cos::Object* current = dict ? dict->get(e.first) : nullptr;
    return e.second ? (current && *current == *e.second) : current == nullptr;
  });
  if (same) return base::ok_status<OutlineError>();
  VL_CHECK(document.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) {
    for (Entry& e : entries) {
      if (e.second) {
        d.set(e.first, std::move(*e.second));
      } else {
        d.remove(e.first);
      }
    }
  }));
  return base::ok_status<OutlineError>();
}

// For kids A, B, C, item B gets /Prev A and /Next C, A loses its /Prev and C its /Next. With no
// kids only the parent is written, losing /First and /Last. Items dropped from the list keep their
// old links.
base::Status<OutlineError> relink(cos::Document& document, cos::ObjectId parent, std::span<const cos::ObjectId> kids) {
  for (std::size_t i = 0; i < kids.size(); ++i) {
    VL_CHECK(set_entries(document, kids[i],
                         {{names::kParent, cos::Object(parent)},
                          {names::kPrev, i == 0 ? std::nullopt : reference_or_none(kids, i - 1)},
                          {names::kNext, reference_or_none(kids, i + 1)}}));
  }
  return set_entries(document, parent,
                     {{names::kFirst, reference_or_none(kids, 0)},
                      {names::kLast, kids.empty() ? std::nullopt : reference_or_none(kids, kids.size() - 1)}});
}

// Walks depth first with its own stack, so deep nesting can't exhaust the call stack. A frame is
// finished once all its kids have added to its visible sum.
base::Status<OutlineError> recount(cos::Document& document) {
  const std::optional<cos::ObjectId> root = outline_root(document);
  if (!root) return base::ok_status<OutlineError>();
  struct Frame {
    cos::ObjectId node;
    std::vector<cos::ObjectId> kids;
    std::size_t next = 0;
    std::int64_t visible = 0;
  };
  // An item shared by two parents is counted under the first only.
  IdSet visited{*root};
  std::vector<Frame> stack;
  stack.push_back({*root, children(document, *root, visited)});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.kids.size()) {
      // The child is copied out and top is not used after the push, which may move the stack's
      // storage and leave the reference dangling.
      const cos::ObjectId child = top.kids[top.next++];
      std::vector<cos::ObjectId> kids = children(document, child, visited);
      stack.push_back({child, std::move(kids)});
      continue;
    }
    const Frame frame = std::move(top);
    stack.pop_back();
    std::optional<std::int64_t> count;
    if (!frame.kids.empty()) {
      const cos::Document::ObjectPtr object = document.object(frame.node.number);
      const std::optional<std::int64_t> current =
          object->as_dict() ? object->as_dict()->get_i64(names::kCount) : std::nullopt;
      // The stack is empty here only for the root, which counts as open. Elsewhere the sign of the
      // old /Count decides, so it must be read before the write below; a missing or zero count
      // means closed.
      const bool open = stack.empty() || (current && *current > 0);
      count = open ? frame.visible : -frame.visible;
    }
    VL_CHECK(set_entries(document, frame.node,
                         {{names::kCount, count ? std::optional<cos::Object>(*count) : std::nullopt}}));
    if (!stack.empty()) {
      // An item adds itself, plus what it shows if open. With A open over two leaves and B closed
      // over three, A gets 2, B gets -3 and the root (1 + 2) + (1 + 0) = 4.
      const std::int64_t shown = (count && *count > 0) ? frame.visible : 0;
      stack.back().visible = saturating_add(stack.back().visible, saturating_add(1, shown));
    }
  }
  return base::ok_status<OutlineError>();
}

}  // namespace vl::organize::outline::detail
