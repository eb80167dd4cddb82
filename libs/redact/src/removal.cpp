/*
 * Takes annotations out of page lists and turns removed objects into null. drop_annotations edits
 * one page and reports what it dropped, while erase_objects works on the whole document. The
 * latter first gathers the catalog and page tree objects it must spare, then nulls the listed ids,
 * and last walks the structure tree to remove kids that name them.
 */
#include "removal.hpp"

#include <algorithm>
#include <unordered_set>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "redact/limits.hpp"
#include "redact/marks.hpp"
#include "redact/tags.hpp"

namespace vl::redact::detail {
namespace {

namespace cn = cos::names;

bool listed(std::span<const cos::ObjectId> ids, cos::ObjectId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The annotation an OBJR kid names, the kid given directly or by reference.
std::optional<cos::ObjectId> objr_target(const cos::Document& document, const cos::Object& kid) {
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(kid));
  if (!dict) return std::nullopt;
  const base::ByteVec* type = dict->get_name(cn::kType);
  if (type == nullptr || base::as_chars(*type) != cn::kOBJR) return std::nullopt;
  return dict->get_reference(cn::kObj);
}

// The catalog, its page tree's root, every page and each page's ancestors.
// An annotation list of a hostile file may name any of them, and erasing
// one would leave a file without pages.
std::unordered_set<std::uint32_t> document_structure(const cos::Document& document) {
  std::unordered_set<std::uint32_t> kept;
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return kept;
  // Objects are kept by number alone, so a listed id with another generation is spared too.
  kept.insert(root->number);
  if (const cos::Dictionary* catalog = document.object(root->number)->as_dict()) {
    if (const std::optional<cos::ObjectId> pages = catalog->get_reference(cn::kPages)) kept.insert(pages->number);
  }
  for (const model::Page& page : model::pages(document)) {
    kept.insert(page.id.number);
    std::optional<cos::ObjectId> parent = page.dictionary.get_reference(cn::kParent);
    // insert fails on a number already kept, which ends the climb at a shared ancestor and also in
    // a /Parent loop. With pages 4 and 5 under node 3, the climb from 5 stops at 3.
    while (parent && kept.insert(parent->number).second) {
      const cos::Dictionary* node = document.object(parent->number)->as_dict();
      parent = node != nullptr ? node->get_reference(cn::kParent) : std::nullopt;
    }
  }
  return kept;
}

}  // namespace

// Splits the page's entries into kept and dropped, then writes the kept ones back. The result can
// hold pop-ups that ids does not name. A page that is no dictionary gives an empty result, not an
// error.
base::Result<std::vector<cos::ObjectId>, RedactError> drop_annotations(cos::Document& document, cos::ObjectId page,
                                                                       std::span<const cos::ObjectId> ids,
                                                                       bool drop_empty_key) {
  const cos::Document::ObjectPtr object = document.object(page.number);
  const cos::Dictionary* dict = object->as_dict();
  if (dict == nullptr) return std::vector<cos::ObjectId>{};
  std::vector<cos::Object> kept;
  std::vector<cos::ObjectId> dropped;
  for (const cos::Object& entry : page_annots(document, *dict)) {
    const std::optional<cos::ObjectId> id = entry.as_reference();
    bool drop = false;
    if (id) {
      // Only entries given by reference can be dropped; a direct one has no id to compare and is
      // kept.
      drop = listed(ids, *id);
      if (!drop) {
        const cos::Document::ObjectPtr annotation = document.object(id->number);
        const cos::Dictionary* a = annotation->as_dict();
        const std::optional<cos::ObjectId> parent = a != nullptr ? a->get_reference(cn::kParent) : std::nullopt;
        // One level of /Parent is looked at, not a whole chain.
        drop = parent && listed(ids, *parent);
      }
    }
    if (drop) {
      dropped.push_back(*id);
    } else {
      kept.push_back(entry);
    }
  }
  if (dropped.empty()) return dropped;
  const base::Status<cos::Error> updated =
      document.update_dictionary(page.number, page.generation, [&](cos::Dictionary& d) {
        if (kept.empty() && drop_empty_key) {
          d.remove(cn::kAnnots);
        } else {
          d.set(cn::kAnnots, cos::Object(std::move(kept)));
        }
      });
  if (!updated) return base::err(RedactError(updated.error()));
  return dropped;
}

base::Status<RedactError> erase_objects(cos::Document& document, std::span<const cos::ObjectId> ids) {
  if (ids.empty()) return base::ok_status<RedactError>();
  const std::unordered_set<std::uint32_t> structure = document_structure(document);
  for (const cos::ObjectId id : ids) {
    // A spared id stays in ids, so OBJR kids naming it are still removed below.
    if (!structure.contains(id.number)) document.set_object(id.number, id.generation, cos::Object());
  }
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return base::ok_status<RedactError>();
  const cos::Document::ObjectPtr catalog = document.object(root->number);
  const cos::Dictionary* catalog_dict = catalog->as_dict();
  if (catalog_dict == nullptr) return base::ok_status<RedactError>();
  const cos::Resolved<cos::Dictionary> tree = cos::dictionary(
      document, cos::Resolved<cos::Dictionary>(cos::Resolved<cos::Object>(catalog), catalog_dict), cn::kStructTreeRoot);
  if (!tree) return base::ok_status<RedactError>();
  // The elements are found by a walk over referenced kids, each once.
  std::vector<cos::Object> stack;
  if (const cos::Object* k = tree->get(cn::kK)) stack.push_back(*k);
  std::unordered_set<std::uint32_t> visited;
  while (!stack.empty()) {
    // The item is moved out because pushing its kids may reallocate the stack and leave a
    // reference to its top dangling.
    const cos::Object item = std::move(stack.back());
    stack.pop_back();
    if (const cos::Object::Array* items = item.as_array()) {
      stack.insert(stack.end(), items->begin(), items->end());
      continue;
    }
    const std::optional<cos::ObjectId> id = item.as_reference();
    // Numbers such as marked-content ids are no references and end here. The visited set stops
    // loops in /K, and past kMaxStructureVisited further references are popped without being
    // opened.
    if (!id || !visited.insert(id->number).second || visited.size() > kMaxStructureVisited) continue;
    const cos::Document::ObjectPtr object = document.object(id->number);
    const cos::Dictionary* element = object->as_dict();
    // Structure elements carry /S; marked-content and object reference dictionaries do not, so
    // they are passed over.
    if (element == nullptr || !element->contains_key(cn::kS)) continue;
    const cos::Object* k = element->get(cn::kK);
    if (k == nullptr) continue;
    // A lone kid is wrapped as a list of one, so both forms of /K are filtered alike.
    const std::vector<cos::Object> kids = k->as_array() ? *k->as_array() : std::vector<cos::Object>{*k};
    std::vector<cos::Object> kept;
    for (const cos::Object& kid : kids) {
      const std::optional<cos::ObjectId> target = objr_target(document, kid);
      // The target's id is compared without loading the object, so it is still recognised after
      // being nulled above.
      if (!target || !listed(ids, *target)) kept.push_back(kid);
    }
    if (kept.size() != kids.size()) {
      // A changed /K is written as an array, even with one kid or none left; an unchanged element
      // is not written.
      const base::Status<cos::Error> updated = document.update_dictionary(
          id->number, id->generation, [&](cos::Dictionary& d) { d.set(cn::kK, cos::Object(kept)); });
      if (!updated) return base::err(RedactError(updated.error()));
    }
    // The unfiltered kids are pushed; a removed OBJR among them has no /S and ends the walk there.
    stack.insert(stack.end(), kids.begin(), kids.end());
  }
  return base::ok_status<RedactError>();
}

}  // namespace vl::redact::detail
