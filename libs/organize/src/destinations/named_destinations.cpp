/*
 * Removes named destinations that lead to removed pages from both places a PDF keeps them: the
 * catalog's /Dests dictionary and the name tree under /Names. The names dropped from either go
 * into the one set removed.names, which later tests use to recognise links by name. Each part
 * works on copies and writes back only when something was dropped, to whichever object holds the
 * changed dictionary: the referenced object itself, or the catalog when the dictionary is written
 * directly into it.
 */
#include "destinations/named_destinations.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "detail/name_tree.hpp"

namespace vl::organize::detail {

namespace names = cos::names;

namespace {

// Drops the entries of a /Dests dictionary that target removed pages;
// whether any went.
bool prune_dests_dictionary(const cos::Document& document, cos::Dictionary& dests, RemovedTargets& removed) {
  // Keys are copied out first, since removing entries during the loop would disturb the iteration
  // over dests.
  std::vector<base::ByteVec> gone;
  for (const auto& [key, value] : dests) {
    if (targets_removed_page(document, &value, removed)) gone.push_back(key);
  }
  for (const base::ByteVec& key : gone) {
    dests.remove(key);
    removed.names.emplace(base::as_chars(key));
  }
  return !gone.empty();
}

// A node's /Names without the pairs whose value targets a removed page;
// none when nothing was dropped. A last element without a partner stays.
std::optional<cos::Object::Array> prune_names(const cos::Document& document, const cos::Dictionary& node,
                                              RemovedTargets& removed) {
  const cos::Resolved<cos::Object> pairs = cos::resolve(document, node, names::kNames);
  const cos::Object::Array* array = pairs->as_array();
  if (!array) return std::nullopt;
  cos::Object::Array kept;
  bool dropped = false;
  std::size_t i = 0;
  // Steps through key and value pairs. With five elements, i takes 0 and 2 and ends at 4, so the
  // element at 4 is the partnerless one kept after the loop.
  for (; i + 1 < array->size(); i += 2) {
    const cos::Object& key = (*array)[i];
    const cos::Object& value = (*array)[i + 1];
    if (targets_removed_page(document, &value, removed)) {
      dropped = true;
      // The pair goes even when its key is neither a string nor a name; there is then just no name
      // to record.
      if (std::optional<base::ByteVec> name = name_key(document, key)) removed.names.emplace(base::as_chars(*name));
      continue;
    }
    kept.push_back(key);
    kept.push_back(value);
  }
  if (!dropped) return std::nullopt;
  if (i < array->size()) kept.push_back(array->back());
  return kept;
}

// Prunes every node of the name tree; node objects are rewritten in place.
// A root written directly into /Names comes back changed, for the caller to
// store; nodes written directly into a /Kids array are read but not
// rewritten.
base::Result<std::optional<cos::Dictionary>, Error> prune_name_tree(cos::Document& document, const cos::Object& root,
                                                                    RemovedTargets& removed) {
  std::optional<cos::Dictionary> changed_root;
  // Updates wait until the walk is over, because the walk reads nodes from the same document as it
  // goes.
  std::vector<std::pair<cos::ObjectId, cos::Object::Array>> writes;
  walk_name_tree(document, root, [&](const NameTreeNode& node) {
    // Such a node has no object of its own to update. The walk still goes on to its kids, so those
    // reached by reference are pruned.
    if (!node.id && node.depth > 0) return;
    std::optional<cos::Object::Array> kept = prune_names(document, node.dict, removed);
    if (!kept) return;
    if (node.id) {
      writes.emplace_back(*node.id, std::move(*kept));
    } else {
      // A copy is needed because the node's dictionary is const and belongs to the walk.
      changed_root = node.dict;
      changed_root->set(names::kNames, std::move(*kept));
    }
  });
  for (auto& write : writes) {
    VL_CHECK(document.update_dictionary(write.first.number, write.first.generation,
                                        [&](cos::Dictionary& d) { d.set(names::kNames, std::move(write.second)); }));
  }
  return changed_root;
}

base::Status<Error> prune_catalog_dests(cos::Document& document, const Catalog& catalog, RemovedTargets& removed) {
  const cos::Object* dests = catalog.dict().get(names::kDests);
  if (!dests) return base::ok_status<Error>();
  if (const std::optional<cos::ObjectId> id = dests->as_reference()) {
    const cos::Document::ObjectPtr object = document.object(id->number);
    // A /Dests reference to something other than a dictionary is left alone and is not an error.
    if (!object->as_dict()) return base::ok_status<Error>();
    cos::Dictionary copy = *object->as_dict();
    if (!prune_dests_dictionary(document, copy, removed)) return base::ok_status<Error>();
    VL_CHECK(document.update_dictionary(id->number, id->generation, [&](cos::Dictionary& d) { d = std::move(copy); }));
  } else if (const cos::Dictionary* direct = dests->as_dict()) {
    cos::Dictionary copy = *direct;
    if (!prune_dests_dictionary(document, copy, removed)) return base::ok_status<Error>();
    VL_CHECK(document.update_dictionary(catalog.id.number, catalog.id.generation,
                                        [&](cos::Dictionary& d) { d.set(names::kDests, std::move(copy)); }));
  }
  return base::ok_status<Error>();
}

base::Status<Error> prune_catalog_names(cos::Document& document, const Catalog& catalog, RemovedTargets& removed) {
  const cos::Object* names_value = catalog.dict().get(names::kNames);
  if (!names_value) return base::ok_status<Error>();
  const cos::Resolved<cos::Object> names_dict = cos::resolve(document, *names_value);
  const cos::Dictionary* dict = names_dict->as_dict();
  const cos::Object* tree = dict ? dict->get(names::kDests) : nullptr;
  if (!tree) return base::ok_status<Error>();
  // root is filled only when the tree's root is written directly into the names dictionary. A root
  // reached by reference has already been updated by prune_name_tree, so nothing is left to store
  // here.
  VL_TRY(std::optional<cos::Dictionary> root, prune_name_tree(document, *tree, removed));
  if (!root) return base::ok_status<Error>();
  if (const std::optional<cos::ObjectId> id = names_value->as_reference()) {
    VL_CHECK(document.update_dictionary(id->number, id->generation,
                                        [&](cos::Dictionary& d) { d.set(names::kDests, std::move(*root)); }));
  } else {
    // The names dictionary is itself written into the catalog, so the new root goes into a copy of
    // it and the whole copy replaces the catalog's /Names.
    cos::Dictionary copy = *dict;
    copy.set(names::kDests, std::move(*root));
    VL_CHECK(document.update_dictionary(catalog.id.number, catalog.id.generation,
                                        [&](cos::Dictionary& d) { d.set(names::kNames, std::move(copy)); }));
  }
  return base::ok_status<Error>();
}

}  // namespace

base::Status<Error> remove_named_destinations(cos::Document& document, RemovedTargets& removed) {
  const std::optional<Catalog> catalog = find_catalog(document);
  if (!catalog) return base::ok_status<Error>();
  VL_CHECK(prune_catalog_dests(document, *catalog, removed));
  // This sets nothing in the catalog but /Names, so a /Dests stored by the step before is kept,
  // although both work from the same catalog lookup.
  VL_CHECK(prune_catalog_names(document, *catalog, removed));
  return base::ok_status<Error>();
}

}  // namespace vl::organize::detail
