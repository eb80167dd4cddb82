/*
 * Writes the form fields and optional-content groups that a copy produced into the target's
 * catalog. Both merges work alike: they take a changeable copy of the catalog entry, append the
 * ids not listed yet, and put the dictionary back under its old reference or through the catalog.
 * They work on lists that the copy has gathered, so they belong after the last page is copied.
 * With nothing to register they return before looking for a catalog, and the target stays as it
 * is.
 */
#include "import/form_registration.hpp"

#include <optional>
#include <unordered_set>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"

namespace vl::organize::import {

namespace names = cos::names;

namespace {

// A catalog entry holding a dictionary, taken for changing: a copy of the
// dictionary and where it goes back.
struct CatalogEntry {
  // Changes made here reach the document only when the dictionary is stored again.
  cos::Dictionary dict;
  std::optional<cos::ObjectId> object;  // stored under this reference; none: in the catalog or new
};

// The reference is kept even when the object behind it is no dictionary: the caller then starts
// from an empty one and stores it under the same number. A missing entry and a direct value of
// another kind both give an empty dictionary without a reference.
CatalogEntry take_entry(const cos::Document& document, const detail::Catalog& catalog, std::string_view key) {
  const cos::Object* value = catalog.dict().get(key);
  if (!value) return {};
  if (const std::optional<cos::ObjectId> id = value->as_reference()) {
    const cos::Document::ObjectPtr object = document.object(id->number);
    return {object->as_dict() ? *object->as_dict() : cos::Dictionary(), id};
  }
  if (value->kind() == cos::Object::Kind::Dictionary) return {*value->as_dict(), std::nullopt};
  return {};
}

// Puts an entry back under its reference (a stream keeps its data).
base::Status<Error> store_back(cos::Document& document, cos::ObjectId id, cos::Dictionary dict) {
  // A dictionary or stream is updated in place; anything else under the number is replaced
  // outright, as there is no dictionary to update.
  if (document.object(id.number)->as_dict()) {
    VL_CHECK(document.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) { d = std::move(dict); }));
  } else {
    document.set_object(id.number, id.generation, std::move(dict));
  }
  return base::ok_status<Error>();
}

base::Status<Error> set_in_catalog(cos::Document& document, const detail::Catalog& catalog, std::string_view key,
                                   cos::Object value) {
  // Names the catalog by id and changes its stored dictionary, so this does not depend on the
  // catalog value looked up earlier being up to date.
  VL_CHECK(document.update_dictionary(catalog.id.number, catalog.id.generation,
                                      [&](cos::Dictionary& d) { d.set(key, std::move(value)); }));
  return base::ok_status<Error>();
}

// An entry of a dictionary as an array, through references; empty for
// anything else.
cos::Object::Array array_of(const cos::Document& document, const cos::Dictionary& dict, std::string_view key) {
  const cos::Resolved<cos::Object::Array> value = cos::array(document, dict, key);
  return value ? *value : cos::Object::Array();
}

// Looks at the top level only: ids inside nested arrays are not collected, and direct elements are
// ignored.
std::unordered_set<cos::ObjectId> references_in(const cos::Object::Array& array) {
  std::unordered_set<cos::ObjectId> ids;
  for (const cos::Object& e : array) {
    if (const std::optional<cos::ObjectId> id = e.as_reference()) ids.insert(*id);
  }
  return ids;
}

// The groups the source's default configuration turns off.
std::unordered_set<cos::ObjectId> default_off(const cos::Document& source) {
  // Each missing or mistyped step on the way to /OFF gives an empty set, which makes merge_layers
  // list the groups as on.
  const std::optional<detail::Catalog> catalog = detail::find_catalog(source);
  if (!catalog) return {};
  const cos::Resolved<cos::Object> properties = cos::resolve(source, catalog->dict(), names::kOCProperties);
  if (!properties->as_dict()) return {};
  const cos::Resolved<cos::Object> configuration = cos::resolve(source, *properties->as_dict(), names::kD);
  if (!configuration->as_dict()) return {};
  return references_in(array_of(source, *configuration->as_dict(), names::kOFF));
}

// A target without a form of its own takes the source form's defaults: the
// copied fields name fonts of its /DR in their /DA, and /NeedAppearances
// says their stored appearances may be stale. A target's own form is never
// changed beyond /Fields.
void bring_form_defaults(CopyState& state, cos::Document& target, cos::Dictionary& form) {
  const std::optional<detail::Catalog> catalog = detail::find_catalog(*state.source);
  if (!catalog) return;
  const cos::Resolved<cos::Dictionary> source_form = cos::dictionary(*state.source, catalog->dict(), names::kAcroForm);
  if (!source_form) return;
  for (const std::string_view key : {names::kDA, names::kDR, names::kNeedAppearances, names::kQ}) {
    // Goes through copy_object because a value such as /DR can refer to source objects, whose
    // numbers mean nothing in the target. A key the source form lacks stays unset.
    if (const cos::Object* value = source_form->get(key)) form.set(key, copy_object(state, target, *value));
  }
}

}  // namespace

base::Status<Error> merge_fields(cos::Document& target, CopyState& state) {
  const std::vector<cos::ObjectId>& root_fields = state.root_fields;
  if (root_fields.empty()) return base::ok_status<Error>();
  const std::optional<detail::Catalog> catalog = detail::find_catalog(target);
  if (!catalog) return base::err(Error(Error::NoPageTree{}));
  // Decided by whether the catalog has the key at all, so an entry that is present never receives
  // the source's defaults.
  const bool new_form = catalog->dict().get(names::kAcroForm) == nullptr;
  CatalogEntry form = take_entry(target, *catalog, names::kAcroForm);
  if (new_form) bring_form_defaults(state, target, form.dict);
  cos::Object::Array fields = array_of(target, form.dict, names::kFields);
  std::unordered_set<cos::ObjectId> listed = references_in(fields);
  for (const cos::ObjectId id : root_fields) {
    // The insert both tests and records. With /Fields [5 0 R] and root fields 5, 8, 8 the result
    // is [5 0 R 8 0 R]: 5 was listed before, and the second 8 finds the first.
    if (listed.insert(id).second) fields.emplace_back(id);
  }
  // The array is stored directly in the form, even if /Fields was a reference before; the array
  // object it named is not changed.
  form.dict.set(names::kFields, std::move(fields));
  // Reusing the number keeps other references to the form valid. A form that was missing or direct
  // becomes a new object, and the catalog is pointed at it.
  if (form.object) return store_back(target, *form.object, std::move(form.dict));
  VL_TRY(const cos::ObjectId added, target.add_object(std::move(form.dict)));
  return set_in_catalog(target, *catalog, names::kAcroForm, added);
}

base::Status<Error> merge_layers(cos::Document& target, const cos::Document& source,
                                 std::span<const std::pair<cos::ObjectId, cos::ObjectId>> layers) {
  if (layers.empty()) return base::ok_status<Error>();
  // Holds source ids, while the lists below hold target ids; this is why layers carries both
  // halves of each pair.
  const std::unordered_set<cos::ObjectId> off_in_source = default_off(source);
  const std::optional<detail::Catalog> catalog = detail::find_catalog(target);
  if (!catalog) return base::err(Error(Error::NoPageTree{}));
  CatalogEntry properties = take_entry(target, *catalog, names::kOCProperties);
  cos::Object::Array groups = array_of(target, properties.dict, names::kOCGs);
  const cos::Resolved<cos::Object> old_configuration = cos::resolve(target, properties.dict, names::kD);
  // A copy, so the other entries of an existing configuration are kept when it is written back.
  cos::Dictionary configuration = old_configuration->as_dict() ? *old_configuration->as_dict() : cos::Dictionary();
  cos::Object::Array on = array_of(target, configuration, names::kON);
  cos::Object::Array off = array_of(target, configuration, names::kOFF);
  cos::Object::Array order = array_of(target, configuration, names::kOrder);
  std::unordered_set<cos::ObjectId> listed = references_in(groups);
  for (const auto& [source_id, target_id] : layers) {
    // A group the target lists already is skipped whole, so its on or off state and its place in
    // /Order stay as they were. For pairs (4, 20) and (6, 21), with 20 listed and 6 off in the
    // source, only 21 is added, to /OCGs, /Order and /OFF.
    if (!listed.insert(target_id).second) continue;
    groups.emplace_back(target_id);
    order.emplace_back(target_id);
    (off_in_source.contains(source_id) ? off : on).emplace_back(target_id);
  }
  properties.dict.set(names::kOCGs, std::move(groups));
  configuration.set(names::kON, std::move(on));
  configuration.set(names::kOFF, std::move(off));
  configuration.set(names::kOrder, std::move(order));
  // The configuration is moved in here, so its three arrays have to be set before this.
  properties.dict.set(names::kD, std::move(configuration));
  if (properties.object) return store_back(target, *properties.object, std::move(properties.dict));
  // Unlike a new form, properties without a reference are stored directly in the catalog.
  return set_in_catalog(target, *catalog, names::kOCProperties, std::move(properties.dict));
}

}  // namespace vl::organize::import
