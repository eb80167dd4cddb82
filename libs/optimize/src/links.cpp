/*
 * Cleans up navigation in two independent passes. remove_invalid_links gathers the valid targets,
 * meaning the given pages and the defined destination names, then drops link annotations and
 * clears outline items that point elsewhere. remove_unused_dests works the other way round: it
 * gathers the names used anywhere in the document and prunes definitions nobody uses. Both handle
 * the two places a name can be defined, the catalog's /Dests dictionary and the name tree under
 * /Names, and compare names as plain bytes.
 */
#include "optimize/links.hpp"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "optimize/limits.hpp"

namespace vl::optimize::links {
namespace {

using Names = std::set<base::ByteVec>;

// What a destination may point at: page object numbers for references, the page count for numeric
// page indexes, and the defined names.
struct LinkTargets {
  std::set<std::uint32_t> pages;
  std::uint64_t page_count = 0;
  Names names;
};

struct TreeEntry {
  base::ByteVec key;
  // Left unresolved so that a reference is written back as a reference when the tree is rebuilt.
  cos::Object value;  // as stored
};

// Names and strings both yield their bytes, so a destination written as /Intro matches a tree key
// written as (Intro).
std::optional<base::ByteVec> destination_name(const cos::Object& object) {
  if (const base::ByteVec* name = object.as_name()) return *name;
  if (const cos::PdfString* string = object.as_string()) return string->bytes;
  return std::nullopt;
}

// A copy of the catalog dictionary; none without a catalog.
std::optional<cos::Dictionary> catalog_dict(const cos::Document& document) {
  const auto root = document.root_id();
  if (!root) return std::nullopt;
  const auto object = document.object(root->number);
  // A root that doesn't lead to a plain dictionary gives an empty one rather than none, so callers
  // see a catalog without entries.
  if (object->as_dict() == nullptr || object->as_stream() != nullptr) return cos::Dictionary();
  return *object->as_dict();
}

// The /Dests entry of the catalog's /Names, as stored.
std::optional<cos::Object> names_dests_root(const cos::Document& document, const cos::Dictionary& catalog) {
  const cos::Resolved<cos::Dictionary> names =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(catalog), "Names");
  if (!names) return std::nullopt;
  const cos::Object* dests = names->get("Dests");
  if (dests == nullptr) return std::nullopt;
  return *dests;
}

// Breadth first; a node reference is read once, direct nesting ends at the depth limit.
std::vector<TreeEntry> name_tree_entries(const cos::Document& document, const cos::Object& root) {
  std::vector<TreeEntry> entries;
  std::set<std::uint32_t> seen;
  std::deque<std::pair<cos::Object, unsigned>> queue;
  queue.emplace_back(root, 0);
  while (!queue.empty()) {
    auto [node, depth] = std::move(queue.front());
    queue.pop_front();
    if (depth > kMaxNameTreeDepth) continue;
    // The root's own number is recorded as well, so a kid that refers back to the root is not read
    // again.
    if (const auto ref = node.as_reference(); ref && !seen.insert(ref->number).second) continue;
    const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(node));
    if (!dict) continue;
    if (const cos::Resolved<cos::Object::Array> names = cos::array(document, dict, "Names")) {
      // Keys and values alternate, and the bound ignores a last key without a value: with 5
      // elements only the pairs at 0 and 2 are read.
      for (std::size_t i = 0; i + 1 < names->size(); i += 2) {
        const cos::Resolved<cos::Object> key = cos::resolve(document, cos::Resolved<cos::Object>(names, &(*names)[i]));
        if (const cos::PdfString* string = key->as_string()) entries.push_back({string->bytes, (*names)[i + 1]});
      }
    }
    if (const cos::Resolved<cos::Object::Array> kids = cos::array(document, dict, "Kids")) {
      for (const cos::Object& kid : *kids) queue.emplace_back(kid, depth + 1);
    }
  }
  return entries;
}

// Names from both places go into one set, so a name defined in either counts as defined.
Names defined_dest_names(const cos::Document& document) {
  Names names;
  const auto catalog = catalog_dict(document);
  if (!catalog) return names;
  if (const auto dests = cos::dictionary(document, cos::Resolved<cos::Dictionary>(*catalog), "Dests")) {
    for (const auto& [key, value] : *dests) names.insert(key);
  }
  if (const auto root = names_dests_root(document, *catalog)) {
    for (TreeEntry& entry : name_tree_entries(document, *root)) names.insert(std::move(entry.key));
  }
  return names;
}

// The destination of a link or outline item; none when it has none to check.
std::optional<cos::Object> item_destination(const cos::Document& document, const cos::Dictionary& item) {
  const cos::Resolved<cos::Dictionary> held(item);
  // /Dest takes precedence, and the action is looked at only without it. Only GoTo actions are
  // checked, since others, such as URI, don't lead to a page of this document; they return none
  // and the item is kept.
  if (item.contains_key("Dest")) return *cos::resolve(document, held, "Dest");
  const cos::Resolved<cos::Dictionary> action = cos::dictionary(document, held, "A");
  if (!action) return std::nullopt;
  const cos::Object* kind = action->get("S");
  if (kind == nullptr || !kind->is_name("GoTo") || !action->contains_key("D")) return std::nullopt;
  return *cos::resolve(document, action, "D");
}

// An explicit destination is an array starting with its page, given as a reference or a zero-based
// index: with 5 pages, 0 to 4 are valid. Anything that isn't an array must be a defined name.
bool is_valid_destination(const cos::Object& destination, const LinkTargets& targets) {
  if (const cos::Object::Array* array = destination.as_array()) {
    if (array->empty()) return false;
    const cos::Object& first = (*array)[0];
    if (const auto ref = first.as_reference()) return targets.pages.contains(ref->number);
    if (first.kind() == cos::Object::Kind::Integer) {
      const std::int64_t n = *first.as_i64();
      // The sign is tested before the cast, which would turn a negative index into a huge positive
      // one.
      return n >= 0 && static_cast<std::uint64_t>(n) < targets.page_count;
    }
    return false;
  }
  const auto name = destination_name(destination);
  return name && targets.names.contains(*name);
}

// Everything that isn't clearly a link with a bad destination is kept, including other annotation
// types and entries that aren't dictionaries.
bool keep_annotation(const cos::Document& document, const cos::Object& entry, const LinkTargets& targets) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(entry));
  const cos::Dictionary* dict = resolved->as_dict();
  if (dict == nullptr || resolved->as_stream() != nullptr) return true;
  const cos::Object* subtype = dict->get("Subtype");
  if (subtype == nullptr || !subtype->is_name("Link")) return true;
  const auto destination = item_destination(document, *dict);
  return !destination || is_valid_destination(*destination, targets);
}

// Returns how many items were cleared. A failed update is passed back through status, and the walk
// stops there, so the caller must check status before using the count.
std::uint64_t clean_outline(cos::Document& document, const LinkTargets& targets, base::Status<cos::Error>& status) {
  const auto catalog = catalog_dict(document);
  if (!catalog) return 0;
  const auto outlines = cos::dictionary(document, cos::Resolved<cos::Dictionary>(*catalog), "Outlines");
  const auto first = outlines ? outlines->get_reference("First") : std::nullopt;
  if (!first) return 0;
  std::uint64_t cleared = 0;
  std::set<std::uint32_t> visited;
  std::vector<std::uint32_t> stack{first->number};
  while (!stack.empty()) {
    const std::uint32_t number = stack.back();
    stack.pop_back();
    // The visited set ends loops through /Next or /First and also caps the number of items. Past
    // the cap, the remaining stack is emptied without reading more.
    if (visited.size() > kMaxOutlineItems || !visited.insert(number).second) continue;
    const auto object = document.object(number);
    const cos::Dictionary* item = object->as_dict();
    if (item == nullptr || object->as_stream() != nullptr) continue;
    // Both links are pushed before the item is judged, so the walk goes on past a cleared item to
    // its children and siblings.
    if (const auto next = item->get_reference("Next")) stack.push_back(next->number);
    if (const auto child = item->get_reference("First")) stack.push_back(child->number);
    const auto destination = item_destination(document, *item);
    if (!destination || is_valid_destination(*destination, targets)) continue;
    // The item itself stays in the outline with its title and children; it just no longer leads
    // anywhere.
    status = document.update_dictionary(number, document.generation(number), [](cos::Dictionary& dict) {
      dict.remove("Dest");
      dict.remove("A");
    });
    if (!status) return cleared;
    ++cleared;
  }
  return cleared;
}

void add_name(const cos::Object* value, Names& names) {
  if (value == nullptr) return;
  if (auto name = destination_name(*value)) names.insert(std::move(*name));
}

// Names used as destinations anywhere in one object's value, references not followed.
void collect_used_names(const cos::Object& object, Names& names) {
  // An explicit stack of pointers replaces recursion, so deeply nested values can't exhaust the
  // call stack. The object must stay unchanged during the walk.
  std::vector<const cos::Object*> stack{&object};
  while (!stack.empty()) {
    const cos::Object* value = stack.back();
    stack.pop_back();
    if (const cos::Object::Array* array = value->as_array()) {
      for (const cos::Object& element : *array) stack.push_back(&element);
    } else if (const cos::Dictionary* dict = value->as_dict()) {
      add_name(dict->get("Dest"), names);
      const cos::Object* kind = dict->get("S");
      // GoToR and GoToE names belong to other files, but counting them errs on the side of keeping
      // a definition with the same name.
      if (kind != nullptr && (kind->is_name("GoTo") || kind->is_name("GoToE") || kind->is_name("GoToR"))) {
        add_name(dict->get("D"), names);
      }
      for (const auto& [key, entry] : *dict) stack.push_back(&entry);
    }
  }
}

}  // namespace

base::Result<LinkCleanup, cos::Error> remove_invalid_links(cos::Document& document,
                                                           std::span<const cos::ObjectId> pages) {
  // The targets are complete before the first change and stay fixed for both the annotations and
  // the outline.
  LinkTargets targets;
  for (const cos::ObjectId page : pages) targets.pages.insert(page.number);
  targets.page_count = pages.size();
  targets.names = defined_dest_names(document);

  LinkCleanup result;
  for (const cos::ObjectId page : pages) {
    const auto object = document.object(page.number);
    const cos::Dictionary* dict = object->as_dict();
    if (dict == nullptr || object->as_stream() != nullptr) continue;
    const cos::Resolved<cos::Object::Array> annots =
        cos::array(document, cos::Resolved<cos::Dictionary>(cos::Resolved<cos::Object>(object), dict), "Annots");
    if (!annots) continue;
    cos::Object::Array kept;
    for (const cos::Object& entry : *annots) {
      if (keep_annotation(document, entry, targets)) kept.push_back(entry);
    }
    // A page that loses nothing is not rewritten. Otherwise the count is taken before kept is
    // moved into the page, where it becomes a direct array even if /Annots was a reference.
    if (kept.size() == annots->size()) continue;
    result.links_removed += annots->size() - kept.size();
    VL_CHECK(document.update_dictionary(page.number, document.generation(page.number),
                                        [&](cos::Dictionary& d) { d.set("Annots", cos::Object(std::move(kept))); }));
  }
  base::Status<cos::Error> status = base::ok_status<cos::Error>();
  result.bookmarks_cleared = clean_outline(document, targets, status);
  if (!status) return base::err(std::move(status).error());
  return result;
}

base::Result<std::uint64_t, cos::Error> remove_unused_dests(cos::Document& document) {
  const auto root = document.root_id();
  if (!root) return std::uint64_t{0};
  const cos::Dictionary catalog = catalog_dict(document).value_or(cos::Dictionary());

  Names used;
  // Every numbered object is searched, whether or not a page leads to it, so a name used only by a
  // leftover object still counts as used.
  for (const std::uint32_t number : document.object_numbers()) collect_used_names(*document.object(number), used);
  collect_used_names(cos::Object(catalog), used);

  std::uint64_t removed = 0;
  if (const auto tree = names_dests_root(document, catalog)) {
    std::vector<TreeEntry> entries = name_tree_entries(document, *tree);
    std::vector<TreeEntry> kept;
    for (TreeEntry& entry : entries) {
      if (used.contains(entry.key)) kept.push_back(std::move(entry));
    }
    // The tree is rebuilt only when something goes. Moving entries into kept doesn't change the
    // size of entries, so the difference is right: 10 entries with 7 kept removes 3.
    if (kept.size() < entries.size()) {
      removed += entries.size() - kept.size();
      // A name tree needs its keys in ascending order for lookup, and the breadth-first walk
      // doesn't guarantee that across nodes. The stable sort leaves equal keys in the order they
      // were found.
      std::stable_sort(kept.begin(), kept.end(), [](const TreeEntry& a, const TreeEntry& b) { return a.key < b.key; });
      cos::Object::Array flat;
      for (TreeEntry& entry : kept) {
        flat.push_back(cos::Object(cos::PdfString::literal(std::move(entry.key))));
        flat.push_back(std::move(entry.value));
      }
      cos::Dictionary node;
      // All kept pairs go into a single node without /Kids: 7 entries make an array of 14
      // elements.
      node.set("Names", cos::Object(std::move(flat)));
      VL_TRY(const cos::ObjectId new_tree, document.add_object(cos::Object(std::move(node))));
      const cos::Object* names = catalog.get("Names");
      // /Names may be an object of its own or sit inside the catalog. The first is updated in
      // place; for the second the catalog is edited, through a fresh lookup because the local
      // catalog is only a copy.
      if (const auto ref = names->as_reference()) {
        VL_CHECK(document.update_dictionary(ref->number, document.generation(ref->number),
                                            [&](cos::Dictionary& d) { d.set("Dests", cos::Object(new_tree)); }));
      } else {
        VL_CHECK(document.update_dictionary(root->number, root->generation, [&](cos::Dictionary& d) {
          cos::Object* inline_names = d.get_mut("Names");
          if (inline_names != nullptr && inline_names->as_dict_mut() != nullptr) {
            inline_names->as_dict_mut()->set("Dests", cos::Object(new_tree));
          }
        }));
      }
    }
  }

  // The second place for definitions is a plain dictionary keyed by name. If it doesn't resolve,
  // nothing is counted as dropped and it is left untouched.
  if (const cos::Object* dests = catalog.get("Dests")) {
    const cos::Resolved<cos::Dictionary> resolved = cos::dictionary(document, cos::Resolved<cos::Object>(*dests));
    cos::Dictionary kept;
    std::uint64_t dropped = 0;
    if (resolved) {
      for (const auto& [key, value] : *resolved) {
        if (used.contains(key)) {
          kept.set(cos::KeyView(key), value);
        } else {
          ++dropped;
        }
      }
    }
    if (dropped > 0) {
      removed += dropped;
      // The same split as for /Names: an indirect dictionary is replaced under its own number, so
      // the catalog's reference stays valid, while a direct one is set in the catalog.
      if (const auto ref = dests->as_reference()) {
        document.set_object(ref->number, document.generation(ref->number), cos::Object(std::move(kept)));
      } else {
        VL_CHECK(document.update_dictionary(root->number, root->generation,
                                            [&](cos::Dictionary& d) { d.set("Dests", cos::Object(std::move(kept))); }));
      }
    }
  }
  return removed;
}

}  // namespace vl::optimize::links
