// Unlinking form widgets from the field tree, one rewrite per array: a
// document that loses thousands of widgets rewrites /Fields once per level
// of the field tree, not once per widget.
#include "organize/page_edits.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"

namespace vl::organize {

namespace names = cos::names;

namespace {

using IdSet = std::unordered_set<cos::ObjectId>;

// The array without every reference to an id of the set, other elements
// kept in order; none when it holds no such reference.
std::optional<cos::Object::Array> without(const cos::Object::Array& array, const IdSet& ids) {
  const auto listed = [&](const cos::Object& e) {
    const std::optional<cos::ObjectId> id = e.as_reference();
    return id && ids.contains(*id);
  };
  if (std::none_of(array.begin(), array.end(), listed)) return std::nullopt;
  cos::Object::Array kept;
  kept.reserve(array.size());
  for (const cos::Object& e : array) {
    if (!listed(e)) kept.push_back(e);
  }
  return kept;
}

// Takes the ids out of /AcroForm /Fields: in the form object itself, or in
// a copy of a form written directly into the catalog.
base::Status<Error> remove_from_fields(cos::Document& document, const IdSet& ids) {
  const std::optional<detail::Catalog> catalog = detail::find_catalog(document);
  if (!catalog) return base::ok_status<Error>();
  const cos::Object* form = catalog->dict().get(names::kAcroForm);
  if (!form) return base::ok_status<Error>();
  if (const std::optional<cos::ObjectId> form_id = form->as_reference()) {
    const cos::Document::ObjectPtr object = document.object(form_id->number);
    const cos::Dictionary* dict = object->as_dict();
    if (!dict) return base::ok_status<Error>();
    const cos::Resolved<cos::Object::Array> fields = cos::array(document, *dict, names::kFields);
    std::optional<cos::Object::Array> kept = fields ? without(*fields, ids) : std::nullopt;
    if (!kept) return base::ok_status<Error>();
    VL_CHECK(document.update_dictionary(form_id->number, form_id->generation,
                                        [&](cos::Dictionary& d) { d.set(names::kFields, std::move(*kept)); }));
    return base::ok_status<Error>();
  }
  const cos::Dictionary* dict = form->as_dict();
  if (!dict) return base::ok_status<Error>();
  const cos::Resolved<cos::Object::Array> fields = cos::array(document, *dict, names::kFields);
  std::optional<cos::Object::Array> kept = fields ? without(*fields, ids) : std::nullopt;
  if (!kept) return base::ok_status<Error>();
  cos::Dictionary copy = *dict;
  copy.set(names::kFields, std::move(*kept));
  VL_CHECK(document.update_dictionary(catalog->id.number, catalog->id.generation,
                                      [&](cos::Dictionary& d) { d.set(names::kAcroForm, std::move(copy)); }));
  return base::ok_status<Error>();
}

}  // namespace

base::Status<Error> remove_widget_fields(cos::Document& document, std::vector<cos::ObjectId> widgets) {
  // Rounds: the objects of one round leave their parents' /Kids (or /Fields)
  // together; parents left without kids are the next round. Each round
  // empties at least one array for good, so the rounds end.
  std::vector<cos::ObjectId> pending = std::move(widgets);
  while (!pending.empty()) {
    std::vector<cos::ObjectId> parents;  // in the order first met
    std::unordered_map<cos::ObjectId, IdSet> leaving;
    IdSet top_level;
    for (const cos::ObjectId id : pending) {
      const cos::Document::ObjectPtr object = document.object(id.number);
      const cos::Dictionary* dict = object->as_dict();
      const std::optional<cos::ObjectId> parent = dict ? dict->get_reference(names::kParent) : std::nullopt;
      if (!parent) {
        top_level.insert(id);
        continue;
      }
      auto [it, fresh] = leaving.try_emplace(*parent);
      if (fresh) parents.push_back(*parent);
      it->second.insert(id);
    }

    std::vector<cos::ObjectId> emptied;
    for (const cos::ObjectId parent : parents) {
      const cos::Document::ObjectPtr object = document.object(parent.number);
      const cos::Dictionary* dict = object->as_dict();
      if (!dict) continue;
      const cos::Resolved<cos::Object::Array> kids = cos::array(document, *dict, names::kKids);
      std::optional<cos::Object::Array> kept = kids ? without(*kids, leaving[parent]) : std::nullopt;
      if (!kept) continue;
      if (kept->empty()) emptied.push_back(parent);
      VL_CHECK(document.update_dictionary(parent.number, parent.generation,
                                          [&](cos::Dictionary& d) { d.set(names::kKids, std::move(*kept)); }));
    }
    if (!top_level.empty()) VL_CHECK(remove_from_fields(document, top_level));
    pending = std::move(emptied);
  }
  return base::ok_status<Error>();
}

}  // namespace vl::organize
