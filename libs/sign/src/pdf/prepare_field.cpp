/*
 * Attaches a signature object to a form field, either by setting /V on an existing unsigned field
 * or by building a combined field and widget on a page, and reports the widget and its rectangle
 * back. prepare_field picks the path, and both paths end in edit_acroform, which sets the form's
 * signature flags and, for a new field, also extends /Fields. The edits go one after another
 * straight into the document, so a failure midway leaves the earlier ones in place;
 * sign_document_parts therefore passes a clone.
 */
#include "pdf/prepare_field.hpp"

#include <algorithm>
#include <limits>
#include <variant>

#include "annot/addressing.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "pdf/entries.hpp"
#include "pdf/sig_names.hpp"
#include "sign/signature_field.hpp"

namespace vl::sign::pdf::detail {
namespace {

namespace names = cos::names;

constexpr std::int64_t kSigFlags = 3;           // SignaturesExist | AppendOnly
constexpr std::int64_t kWidgetFlags = 4 | 128;  // Print | Locked

Error document_error(std::string text) { return Error::Document{std::move(text)}; }

// Turns the file layer's error into this library's Error, so that callers can pass it on with
// VL_CHECK.
base::Status<Error> update(cos::Document& document, cos::ObjectId id, const cos::Document::DictionaryEdit& edit) {
  auto r = document.update_dictionary(id.number, id.generation, edit);
  if (!r.ok()) return base::err(Error(std::move(r).error()));
  return base::ok_status<Error>();
}

// Runs edit on the form dictionary and stores it where it was found: the
// object /AcroForm refers to, or the catalog's direct entry (a new one when
// there is none).
base::Status<Error> edit_acroform(cos::Document& document, cos::ObjectId catalog,
                                  const std::function<void(cos::Dictionary&)>& edit) {
  const auto catalog_object = document.object(catalog.number);
  const cos::Dictionary* catalog_dict = catalog_object->as_dict();
  if (!catalog_dict) return update(document, catalog, [](cos::Dictionary&) {});  // the file layer's error
  const cos::Object* entry = catalog_dict->get(names::kAcroForm);
  // An indirect form is rewritten under its own id and the catalog stays untouched. A direct form
  // is part of the catalog, so the branch below has to rewrite the catalog itself.
  if (const auto id = entry ? entry->as_reference() : std::nullopt) {
    const auto target = document.object(id->number);
    // A reference that leads to something other than a dictionary starts from an empty form, which
    // then replaces the target.
    cos::Dictionary form = target->as_dict() ? *target->as_dict() : cos::Dictionary();
    edit(form);
    document.set_object(id->number, id->generation, cos::Object(std::move(form)));
    return base::ok_status<Error>();
  }
  return update(document, catalog, [&](cos::Dictionary& d) {
    const cos::Object* direct = d.get(names::kAcroForm);
    // The form is copied before the edit because direct points into d, which the set below
    // changes.
    cos::Dictionary form = direct && direct->as_dict() ? *direct->as_dict() : cos::Dictionary();
    edit(form);
    d.set(names::kAcroForm, cos::Object(std::move(form)));
  });
}

void set_sig_flags(cos::Dictionary& form) { form.set(sig::kSigFlags, cos::Object(kSigFlags)); }

// All refusals come before the first write, so a field that is missing, direct, already signed or
// without a widget leaves the document unchanged.
Result<PreparedField> existing_field(cos::Document& document, const std::string& name, cos::ObjectId catalog,
                                     cos::ObjectId signature) {
  const auto fields = list_signature_fields(document);
  // If several fields share the name, the first in the list is taken.
  const auto found =
      std::find_if(fields.begin(), fields.end(), [&](const SignatureField& f) { return f.name == name; });
  if (found == fields.end()) return base::err(document_error("there is no signature field " + name));
  if (found->field.number == 0) return base::err(document_error("the field is not an indirect object"));
  const cos::ObjectId field = found->field;
  const auto field_object = document.object(field.number);
  const cos::Dictionary* dict = field_object->as_dict();
  if (!dict) return base::err(document_error("the field is not an indirect object"));
  // The key alone decides; what its value holds is not looked at.
  if (dict->contains_key(names::kV)) return base::err(document_error("the field " + name + " is already signed"));

  const std::optional<Widget> widget = first_widget(document, field, *dict);
  if (!widget) return base::err(document_error("the field has no widget"));
  VL_CHECK(update(document, field, [&](cos::Dictionary& d) { d.set(names::kV, cos::Object(signature)); }));

  // A widget whose rectangle can't be read yields a default Rect instead of an error.
  const Rect rect = widget_rect(document, widget->dict).value_or(Rect{});
  VL_CHECK(edit_acroform(document, catalog, set_sig_flags));
  // The widget's id is returned, not the field's, because the caller puts the appearance on the
  // widget and the two may be separate objects.
  return PreparedField{widget->id, rect};
}

// The widget object is added first because both the page's annotations and the form's /Fields need
// its id.
Result<PreparedField> new_field(cos::Document& document, const SignOptions& options, cos::ObjectId catalog,
                                std::optional<cos::ObjectId> on_page, cos::ObjectId signature) {
  // page_index counts from zero and the message from one, so index 4 is reported as page 5.
  if (!on_page) return base::err(document_error("page " + std::to_string(options.page_index + 1) + " does not exist"));
  const cos::ObjectId page = *on_page;
  std::string name;
  if (options.new_field_name) {
    name = *options.new_field_name;
  } else {
    std::vector<std::string> taken;
    for (const SignatureField& f : list_signature_fields(document)) taken.push_back(f.name);
    name = default_field_name(taken);
  }
  const Rect rect = options.rect.value_or(Rect{});

  // One dictionary serves as the field (/FT, /T, /V) and as its widget annotation (/Subtype,
  // /Rect, /P, /F), so the page and the form both list the same object id.
  cos::Dictionary widget;
  widget.set(names::kType, cos::Object::name(names::kAnnot));
  widget.set(names::kSubtype, cos::Object::name(names::kWidget));
  widget.set(names::kFT, cos::Object::name(names::kSig));
  widget.set(names::kT, cos::Object(cos::PdfString::from_text(name)));
  widget.set(names::kV, cos::Object(signature));
  widget.set(names::kRect, cos::Object(cos::Object::Array{cos::Object::real(rect.x0), cos::Object::real(rect.y0),
                                                          cos::Object::real(rect.x1), cos::Object::real(rect.y1)}));
  widget.set(names::kP, cos::Object(page));
  widget.set(names::kF, cos::Object(kWidgetFlags));
  auto added = document.add_object(cos::Object(std::move(widget)));
  if (!added.ok()) return base::err(Error(std::move(added).error()));
  const cos::ObjectId w = *added;

  // The list is read, extended and stored whole, which keeps the existing annotations ahead of the
  // new one.
  std::vector<cos::Object> annots = annot::page_annots(document, page);
  annots.emplace_back(w);
  if (auto stored = annot::store_page_annots(document, page, std::move(annots)); !stored.ok())
    return base::err(document_error(stored.error().fmt()));

  VL_CHECK(edit_acroform(document, catalog, [&](cos::Dictionary& form) {
    const auto fields = cos::resolve(document, form, names::kFields);
    cos::Object::Array list = fields->as_array() ? *fields->as_array() : cos::Object::Array();
    list.emplace_back(w);
    // The extended array is stored directly in the form, even where /Fields was a reference
    // before.
    form.set(names::kFields, cos::Object(std::move(list)));
    set_sig_flags(form);
  }));
  return PreparedField{w, rect};
}

}  // namespace

Result<std::optional<cos::ObjectId>> new_field_page(const cos::Document& document, const SignOptions& options) {
  // No lookup by the tree's /Count entries: the walk's page is the one the
  // whole page list has at that index.
  model::PageIndex walk(std::numeric_limits<std::size_t>::max());
  auto page = annot::page_id(document, options.page_index, walk);
  if (page.ok()) return std::optional<cos::ObjectId>(*page);
  // Only an index past the last page becomes an empty answer; other failures stay errors.
  // new_field turns the empty answer into its message, so signing an existing field does not fail
  // because of page_index.
  if (std::holds_alternative<annot::Error::PageOutOfRange>(page.error().value())) {
    return std::optional<cos::ObjectId>();
  }
  return base::err(document_error(page.error().fmt()));
}

// With options.field_name set, page, options.rect and options.new_field_name play no part.
Result<PreparedField> prepare_field(cos::Document& document, const SignOptions& options, cos::ObjectId catalog,
                                    std::optional<cos::ObjectId> page, cos::ObjectId signature) {
  if (options.field_name) return existing_field(document, *options.field_name, catalog, signature);
  return new_field(document, options, catalog, page, signature);
}

// The loop ends after at most names.size() + 1 tries, since the names can't block more numbers
// than that. Signature1 and Signature3 being taken gives Signature2.
std::string default_field_name(const std::vector<std::string>& names) {
  for (std::size_t n = 1;; ++n) {
    std::string name = "Signature" + std::to_string(n);
    if (std::find(names.begin(), names.end(), name) == names.end()) return name;
  }
}

// Accepts any two opposite corners: (300, 50) and (100, 200) give {100, 50, 300, 200}.
Rect normalized_rect(double x0, double y0, double x1, double y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

}  // namespace vl::sign::pdf::detail
