/*
 * Edits the reference arrays that tie pages, fields and widgets together, by one pattern: resolve
 * the array under a key into a local copy, change the copy, store it back. A page's array goes
 * back through its reference where the page holds one, so the page keeps its link. The edits on
 * fields, forms and plain dictionaries leave a direct array under the key instead.
 */
#include "page_links.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"

namespace vl::forms::author::detail {

namespace names = cos::names;

namespace {

// Returns a copy, so callers may change it without touching the document. A missing entry and one
// that is not an array both come back empty, so the append functions need no special case for a
// first element.
cos::Object::Array array_of(const cos::Document& document, const cos::Object* entry) {
  if (entry == nullptr) return {};
  const cos::Resolved<cos::Object::Array> items = cos::array(document, cos::Resolved<cos::Object>(*entry));
  return items ? *items : cos::Object::Array();
}

}  // namespace

base::Status<Error> edit_annots(cos::Document& document, cos::ObjectId page,
                                const std::function<bool(cos::Object::Array&)>& edit) {
  const cos::Document::ObjectPtr object = document.object(page.number);
  const cos::Object* entry = object->as_dict() != nullptr ? object->as_dict()->get(names::kAnnots) : nullptr;
  if (entry == nullptr) return base::ok_status<Error>();
  cos::Object::Array annots = array_of(document, entry);
  if (!edit(annots)) return base::ok_status<Error>();
  // Only a reference that lands on an array is written through. Otherwise the result becomes a
  // direct entry of the page and the referenced object stays as it is.
  if (const auto ref = entry->as_reference(); ref && document.object(ref->number)->as_array() != nullptr) {
    document.set_object(ref->number, ref->generation, cos::Object(std::move(annots)));
    return base::ok_status<Error>();
  }
  return forms::detail::update(document, page, [&](cos::Dictionary& d) { d.set(names::kAnnots, cos::Object(annots)); });
}

base::Status<Error> add_to_page_annots(cos::Document& document, cos::ObjectId page, cos::ObjectId widget) {
  const cos::Document::ObjectPtr object = document.object(page.number);
  const cos::Object* entry = object->as_dict() != nullptr ? object->as_dict()->get(names::kAnnots) : nullptr;
  cos::Object::Array annots = array_of(document, entry);
  annots.push_back(cos::Object(widget));
  // A missing entry and a direct array both give no reference, so both go on to the page update
  // below, which creates or replaces the entry.
  if (const auto ref = entry != nullptr ? entry->as_reference() : std::nullopt) {
    document.set_object(ref->number, ref->generation, cos::Object(std::move(annots)));
    return base::ok_status<Error>();
  }
  return forms::detail::update(document, page, [&](cos::Dictionary& d) { d.set(names::kAnnots, cos::Object(annots)); });
}

base::Status<Error> append_kids(cos::Document& document, cos::ObjectId field, const std::vector<cos::ObjectId>& kids) {
  const cos::Document::ObjectPtr object = document.object(field.number);
  cos::Object::Array list =
      array_of(document, object->as_dict() != nullptr ? object->as_dict()->get(names::kKids) : nullptr);
  for (const cos::ObjectId kid : kids) list.push_back(cos::Object(kid));
  // One write covers the whole batch. Ids already in the list are not filtered out.
  return forms::detail::update(document, field, [&](cos::Dictionary& d) { d.set(names::kKids, cos::Object(list)); });
}

void add_to_form_fields(cos::Document& document, cos::ObjectId form, cos::ObjectId field) {
  // The edit is made on a copy and takes effect only with set_object at the end. A form that is
  // not a dictionary is left alone, and the caller gets no error.
  cos::Object object = *document.object(form.number);
  cos::Dictionary* dict = object.as_dict_mut();
  if (dict == nullptr) return;
  cos::Object::Array fields = array_of(document, dict->get(names::kFields));
  fields.push_back(cos::Object(field));
  dict->set(names::kFields, cos::Object(std::move(fields)));
  document.set_object(form.number, form.generation, std::move(object));
}

void drop_reference(const cos::Document& document, cos::Dictionary& dict, std::string_view key, cos::ObjectId id) {
  cos::Object::Array items = array_of(document, dict.get(key));
  // Entries that are not references compare as nullopt and stay. With references [5, 7, 5] and id
  // 5, the array ends as [7].
  items.erase(
      std::remove_if(items.begin(), items.end(),
                     [&](const cos::Object& e) { return e.as_reference() == std::optional<cos::ObjectId>(id); }),
      items.end());
  dict.set(key, cos::Object(std::move(items)));
}

base::Status<Error> remove_reference_from_array(cos::Document& document, cos::ObjectId object, std::string_view key,
                                                cos::ObjectId id) {
  const cos::Document::ObjectPtr current = document.object(object.number);
  cos::Dictionary dict = current->as_dict() != nullptr ? *current->as_dict() : cos::Dictionary();
  drop_reference(document, dict, key, id);
  document.set_object(object.number, object.generation, cos::Object(std::move(dict)));
  return base::ok_status<Error>();
}

}  // namespace vl::forms::author::detail
