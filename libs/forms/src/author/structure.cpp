/*
 * Deletes fields, separates a field from a widget it shares a dictionary with, and copies a
 * field's widget to further pages. These operations have to keep two sets of links in step: the
 * field tree, through /Kids, /Parent and /Fields, and the annotation array of each page.
 * Duplicating relies on the split, because a merged field has to become a parent with a widget
 * child before more children can be added. The array edits go through the helpers in page_links.
 */
#include "forms/author/structure.hpp"

#include <algorithm>
#include <unordered_set>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "forms/read_fields.hpp"
#include "forms/widget_state.hpp"
#include "page_links.hpp"

namespace vl::forms::author {

namespace names = cos::names;

namespace {

// The widget part of a merged field-and-widget dictionary.
constexpr std::string_view kWidgetKeys[] = {
    names::kType, names::kSubtype, names::kRect,   names::kP, names::kAP,           names::kAS, names::kMK,
    names::kF,    names::kBS,      names::kBorder, names::kH, names::kStructParent, names::kA,  names::kOC};
// Triggers of /AA that belong to the widget annotation; K F V C stay with
// the field.
constexpr std::string_view kWidgetTriggers[] = {names::kE,  names::kX,  names::kD,  names::kU,  names::kFo,
                                                names::kBl, names::kPO, names::kPC, names::kPV, names::kPI};

}  // namespace

// Unlinks the field and its widgets; the objects themselves are not removed from the document.
base::Status<Error> delete_field(cos::Document& document, std::string_view name) {
  const std::vector<Field> fields = read_fields(document);
  const Field* field = forms::detail::find_field(fields, name);
  if (field == nullptr) return base::err(Error(Error::NoSuchField{std::string(name)}));
  std::unordered_set<cos::ObjectId> widgets;
  for (const Widget& w : field->widgets) widgets.insert(w.id);
  // Every page is searched, whatever page the widgets report, so a widget listed on several pages
  // disappears from all of them. For a merged field the widget id is the field's own id, so the
  // same search finds it.
  for (const cos::ObjectId page : page_ids(document)) {
    VL_CHECK(detail::edit_annots(document, page, [&](cos::Object::Array& annots) {
      const auto kept = std::remove_if(annots.begin(), annots.end(), [&](const cos::Object& entry) {
        const auto id = entry.as_reference();
        return id && widgets.contains(*id);
      });
      // Has to be worked out before erase, which invalidates kept. Returning false spares pages
      // without a match from being rewritten.
      const bool changed = kept != annots.end();
      annots.erase(kept, annots.end());
      return changed;
    }));
  }
  const cos::Document::ObjectPtr own = document.object(field->id.number);
  const auto parent = own->as_dict() != nullptr ? own->as_dict()->get_reference(names::kParent) : std::nullopt;
  // A field with a parent is listed in that parent's /Kids, so the form's /Fields is not touched.
  if (parent) return detail::remove_reference_from_array(document, *parent, names::kKids, field->id);

  const auto root = document.root_id();
  if (!root) return base::err(Error(Error::NoFields{}));
  const cos::Document::ObjectPtr catalog = document.object(root->number);
  const cos::Object* form = catalog->as_dict() != nullptr ? catalog->as_dict()->get(names::kAcroForm) : nullptr;
  if (form == nullptr) return base::ok_status<Error>();
  if (const auto ref = form->as_reference()) {
    return detail::remove_reference_from_array(document, *ref, names::kFields, field->id);
  }
  if (form->as_dict() == nullptr) return base::ok_status<Error>();
  // An inline form has no id of its own, so a changed copy is stored through the catalog.
  cos::Dictionary copy = *form->as_dict();
  detail::drop_reference(document, copy, names::kFields, field->id);
  auto done = document.update_dictionary(root->number, root->generation,
                                         [&](cos::Dictionary& d) { d.set(names::kAcroForm, cos::Object(copy)); });
  if (!done.ok()) return base::err(Error(std::move(done).error()));
  return base::ok_status<Error>();
}

// Turns one merged object into two: the field keeps its id, so references from the field tree stay
// valid, and the widget gets a new one, which is returned. References to the old id in the page's
// annotations have to be moved over for that reason.
base::Result<cos::ObjectId, Error> split_merged_widget(cos::Document& document, cos::ObjectId field,
                                                       std::optional<std::uint64_t> page) {
  const cos::Document::ObjectPtr object = document.object(field.number);
  if (object->as_dict() == nullptr) return base::err(Error(cos::Error(cos::Error::NotADictionary{field})));
  // Refers into the object held by the pointer above, so that pointer has to stay in scope while
  // merged is used.
  const cos::Dictionary& merged = *object->as_dict();
  cos::Dictionary widget;
  for (const std::string_view key : kWidgetKeys) {
    if (const cos::Object* v = merged.get(key)) widget.set(key, *v);
  }
  // The annotation's own triggers go with it; a click on a split push
  // button must still do what it did.
  const cos::Resolved<cos::Dictionary> aa = cos::dictionary(
      document, cos::Resolved<cos::Dictionary>(cos::Resolved<cos::Object>(object), &merged), names::kAA);
  cos::Dictionary field_aa = aa ? *aa : cos::Dictionary();
  cos::Dictionary widget_aa;
  for (const std::string_view key : kWidgetTriggers) {
    // Moves a trigger from one dictionary to the other. An /AA with U and K ends as U on the
    // widget and K on the field.
    if (auto v = field_aa.remove(key)) widget_aa.set(key, std::move(*v));
  }
  if (!widget_aa.is_empty()) widget.set(names::kAA, cos::Object(std::move(widget_aa)));
  widget.set(names::kParent, cos::Object(field));
  auto added = document.add_object(cos::Object(std::move(widget)));
  if (!added.ok()) return base::err(Error(std::move(added).error()));
  const cos::ObjectId widget_id = *added;
  // The field is changed only after the widget exists, so a failure to add the object leaves the
  // field as it was.
  auto done = document.update_dictionary(field.number, field.generation, [&](cos::Dictionary& d) {
    for (const std::string_view key : kWidgetKeys) d.remove(key);
    if (aa) {
      // An /AA that held only widget triggers is removed, so no empty dictionary stays behind.
      // What remains is stored direct, which leaves a shared /AA object unchanged.
      if (field_aa.is_empty()) {
        d.remove(names::kAA);
      } else {
        d.set(names::kAA, cos::Object(field_aa));
      }
    }
    d.set(names::kKids, cos::Object(cos::Object::Array{cos::Object(widget_id)}));
  });
  if (!done.ok()) return base::err(Error(std::move(done).error()));
  // With no page, or an index past the last one, no annotation array is changed.
  if (page) {
    const std::vector<cos::ObjectId> pages = page_ids(document);
    if (*page < pages.size()) {
      VL_CHECK(detail::edit_annots(document, pages[*page], [&](cos::Object::Array& annots) {
        bool changed = false;
        for (cos::Object& entry : annots) {
          if (entry.as_reference() == std::optional<cos::ObjectId>(field)) {
            // Replaced in place, so the widget keeps its position among the page's annotations and
            // with it the drawing order.
            entry = cos::Object(widget_id);
            changed = true;
          }
        }
        return changed;
      }));
    }
  }
  return widget_id;
}

base::Result<std::uint64_t, Error> duplicate_field(cos::Document& document, std::string_view name,
                                                   const std::vector<std::uint64_t>& pages) {
  const std::vector<Field> fields = read_fields(document);
  const Field* field = forms::detail::find_field(fields, name);
  if (field == nullptr) return base::err(Error(Error::NoSuchField{std::string(name)}));
  if (field->widgets.empty()) return base::err(Error::invalid(std::string(name) + " has no widget"));
  const std::vector<cos::ObjectId> page_list = page_ids(document);
  // All pages are checked before the first write, so one bad index adds nothing. Indexes count
  // from 0, while the message counts from 1.
  for (const std::uint64_t p : pages) {
    if (p >= page_list.size()) return base::err(Error::invalid("page " + std::to_string(p + 1) + " does not exist"));
  }
  std::vector<std::uint64_t> targets;
  for (const std::uint64_t p : pages) {
    const bool present = std::any_of(field->widgets.begin(), field->widgets.end(),
                                     [&](const Widget& w) { return w.page == std::optional<std::uint64_t>(p); });
    // Drops pages that already show the field, and repeats in the request. For a field on page 0,
    // a request for {0, 2, 2} leaves {2} and the function returns 1.
    if (!present && std::find(targets.begin(), targets.end(), p) == targets.end()) targets.push_back(p);
  }
  if (targets.empty()) return std::uint64_t{0};

  cos::ObjectId source = field->widgets[0].id;
  // Equal ids mean a merged field. After the split, source is the new widget, so the copies below
  // carry no field entries such as /T.
  if (source == field->id) {
    VL_TRY(source, split_merged_widget(document, field->id, field->widgets[0].page));
  }
  const cos::Document::ObjectPtr source_object = document.object(source.number);
  const cos::Dictionary source_dict =
      source_object->as_dict() != nullptr ? *source_object->as_dict() : cos::Dictionary();
  std::vector<cos::ObjectId> added;
  for (const std::uint64_t p : targets) {
    cos::Dictionary copy = source_dict;
    copy.set(names::kP, cos::Object(page_list[p]));
    copy.set(names::kParent, cos::Object(field->id));
    // This key ties a single annotation to the structure tree, so a copy must not share the value
    // of its source.
    copy.remove(names::kStructParent);
    auto id = document.add_object(cos::Object(std::move(copy)));
    if (!id.ok()) return base::err(Error(std::move(id).error()));
    added.push_back(*id);
    VL_CHECK(detail::add_to_page_annots(document, page_list[p], *id));
  }
  // Reads /Kids from the document again, so a widget that was just split off is already in the
  // list and the copies follow it.
  VL_CHECK(detail::append_kids(document, field->id, added));
  // The copies start with the source's appearance; the refresh covers the whole field once all its
  // widgets are linked.
  VL_CHECK(refresh_field_appearance(document, name));
  return static_cast<std::uint64_t>(added.size());
}

}  // namespace vl::forms::author
