/*
 * Looks up indirect objects, follows references between them and gathers what a page needs from
 * its tree. Xref keeps the table of entry positions by object number, with a size above the
 * highest number inserted. The page methods build on one chain: catalog() finds the root,
 * get_dictionary() goes through get_object(), and that uses dereference(). The pointers they
 * return lead into the document's own objects, so they must not outlive it or the objects they
 * point to.
 */
#include "murrelet/document.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include "murrelet/limits.hpp"
#include "murrelet/page_walk.hpp"

namespace vl::murrelet {

namespace {

// The size is one more than the highest number, so 7 gives 8. The maximum is returned unchanged,
// since adding one would wrap to 0.
std::uint32_t size_for(std::uint32_t number) {
  return number == std::numeric_limits<std::uint32_t>::max() ? number : number + 1;
}

}  // namespace

// Replaces an existing entry for the number; size can grow here but never shrinks.
void Xref::insert(std::uint32_t number, XrefEntry entry) {
  entries.insert_or_assign(number, entry);
  size = std::max(size, size_for(number));
}

void Xref::insert_all(Entries::Entries rows) {
  // Reads the numbers before the rows are moved away below.
  for (const auto& row : rows) size = std::max(size, size_for(row.first));
  entries.merge(std::move(rows), true);
}

// Works on a copy of the older entries, so that table stays intact. Unlike the inserts, it leaves
// size as it is.
void Xref::merge(const Xref& older) {
  entries.merge(Entries::Entries(older.entries.begin(), older.entries.end()), false);
}

const XrefEntry* Xref::get(std::uint32_t number) const {
  auto it = entries.find(number);
  return it == entries.end() ? nullptr : &it->second;
}

std::uint32_t Xref::max_id() const { return entries.empty() ? 0 : entries.rbegin()->first; }

Document::Document() = default;

// Gives the final object and the id it was found under, or no id if the argument was not a
// reference. In that case the pointer is the argument itself, so the caller must keep it alive.
Result<std::pair<std::optional<ObjectId>, const Object*>> Document::dereference(const Object& object) const {
  const Object* current = &object;
  std::optional<ObjectId> last;
  int followed = 0;
  while (const ObjectId* id = current->get_if<ObjectId>()) {
    auto it = objects.find(*id);
    if (it == objects.end()) return base::err(Error::object_not_found(*id));
    last = *id;
    current = &it->second;
    // Counting hops also ends loops such as A to B to A. A chain of exactly the limit still passes
    // if it ends there; one more hop fails.
    if (++followed > kMaxReferenceChain) return base::err(Error::plain(Error::Kind::ReferenceLimit));
  }
  return std::make_pair(last, current);
}

Result<const Object*> Document::get_object(ObjectId id) const {
  auto it = objects.find(id);
  if (it == objects.end()) return base::err(Error::object_not_found(id));
  VL_TRY(auto target, dereference(it->second));
  return target.second;
}

// If the object stored under the id is itself a reference, the caller gets the object at the end
// of the chain and changes that one.
Result<Object*> Document::get_object_mut(ObjectId id) {
  VL_TRY(const Object* target, get_object(id));
  // The target lives in `objects`, which this non-const call may change.
  return const_cast<Object*>(target);
}

Result<const Dictionary*> Document::get_dictionary(ObjectId id) const {
  VL_TRY(const Object* object, get_object(id));
  return object->as_dict();
}

Result<const Dictionary*> Document::catalog() const {
  VL_TRY(const Object* root, trailer.get("Root"));
  // Root has to be a reference; a dictionary written directly in the trailer gives a type error.
  VL_TRY(ObjectId id, root->as_reference());
  return get_dictionary(id);
}

// Supplies a reader that describes one node at a time, while walk_page_tree does the walking. A
// catalog that can't be read, or a Pages entry that is not a reference, gives an empty map rather
// than an error. A node that can't be read comes back with its default type and no kids.
std::map<std::uint32_t, ObjectId> Document::get_pages() const {
  auto root = catalog();
  if (!root.ok()) return {};
  const Object* pages_entry = root.value()->find("Pages");
  const ObjectId* root_id = pages_entry ? pages_entry->get_if<ObjectId>() : nullptr;
  if (!root_id) return {};
  const PageTreeReader reader = [this](ObjectId id) {
    PageTreeNode node;
    auto dict = get_dictionary(id);
    if (!dict.ok()) return node;
    auto type = dict.value()->get_type();
    if (!type.ok()) return node;
    const std::string_view type_name = base::as_chars(type.value());
    if (type_name == "Page") node.type = PageTreeNode::Type::Page;
    if (type_name != "Pages") return node;
    node.type = PageTreeNode::Type::Pages;
    const Object* kids_entry = dict.value()->find("Kids");
    if (!kids_entry) return node;
    auto kids = dereference(*kids_entry);
    const Object::Array* list = kids.ok() ? kids.value().second->get_if<Object::Array>() : nullptr;
    if (!list) return node;
    node.kids.reserve(list->size());
    for (const Object& kid : *list) {
      const ObjectId* kid_id = kid.get_if<ObjectId>();
      // A kid that is not a reference becomes an empty slot, so the list keeps its length and
      // positions.
      node.kids.push_back(kid_id ? std::optional(*kid_id) : std::nullopt);
    }
    return node;
  };
  return walk_page_tree(*root_id, reader);
}

// Walks from the page up through its Parent links. A direct Resources dictionary is taken from the
// page itself, while references are gathered from each level, nearest first.
Result<Document::PageResources> Document::get_page_resources(ObjectId page) const {
  PageResources result;
  VL_TRY(const Dictionary* node, get_dictionary(page));
  if (const Object* own = node->find("Resources")) result.own = own->get_if<Dictionary>();
  std::set<ObjectId> visited;
  for (;;) {
    if (const Object* resources = node->find("Resources")) {
      if (const auto* id = resources->get_if<ObjectId>()) result.referenced.push_back(*id);
    }
    const Object* parent = node->find("Parent");
    const ObjectId* parent_id = parent ? parent->get_if<ObjectId>() : nullptr;
    if (!parent_id) return result;
    // Malformed files can link parents in a loop, which would otherwise keep this walk going. The
    // limit below bounds long chains without a loop.
    if (visited.count(*parent_id)) return base::err(Error::reference_cycle(*parent_id));
    if (visited.size() >= kMaxParentChain) return base::err(Error::plain(Error::Kind::RecursionLimit));
    visited.insert(*parent_id);
    VL_TRY(node, get_dictionary(*parent_id));
  }
}

// Unreadable resources and fonts are skipped, so one bad entry does not cost the caller the
// others.
Result<std::map<base::ByteVec, const Dictionary*>> Document::get_page_fonts(ObjectId page) const {
  std::map<base::ByteVec, const Dictionary*> fonts;
  VL_TRY(PageResources resources, get_page_resources(page));
  auto collect = [&](const Dictionary& resource) {
    const Object* font_entry = resource.find("Font");
    if (!font_entry) return;
    const Dictionary* font_dict = font_entry->get_if<Dictionary>();
    if (const auto* id = font_entry->get_if<ObjectId>()) {
      auto resolved = get_dictionary(*id);
      if (resolved.ok()) font_dict = resolved.value();
    }
    if (!font_dict) return;
    for (const auto& entry : *font_dict) {
      const Dictionary* font = entry.value.get_if<Dictionary>();
      if (const auto* id = entry.value.get_if<ObjectId>()) {
        auto resolved = get_dictionary(*id);
        if (resolved.ok()) font = resolved.value();
      }
      // try_emplace keeps the first font under a name. The page's direct resources are collected
      // first and then the references from the page upwards, so a page's F1 wins over an
      // ancestor's F1.
      if (font) fonts.try_emplace(base::to_vec(entry.key), font);
    }
  };
  if (resources.own) collect(*resources.own);
  for (ObjectId id : resources.referenced) {
    auto resource = get_dictionary(id);
    if (resource.ok()) collect(*resource.value());
  }
  return fonts;
}

}  // namespace vl::murrelet
