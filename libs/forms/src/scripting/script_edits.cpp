// A field's event and mouse-up scripts, and the dictionary edits all the
// script changes share.
#include "forms/scripting/script_edits.hpp"

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "form_keys.hpp"
#include "forms/author/setup.hpp"
#include "forms/read_fields.hpp"
#include "reader_detail.hpp"

namespace vl::forms::scripting {

namespace names = cos::names;

namespace {

// The /AA key of a field event; none for a name that is none of them.
std::optional<std::string_view> event_key(std::string_view event) {
  // "mouse_up" is not among these, because its script lives in the /A entry of the widgets;
  // set_field_script deals with it before asking here.
  if (event == "keystroke") return names::kK;
  if (event == "format") return names::kF;
  if (event == "validate") return names::kV;
  if (event == "calculate") return names::kC;
  return std::nullopt;
}

// A copy of a dictionary entry (references followed); empty when absent or
// of another kind.
cos::Dictionary dictionary_copy(const cos::Document& document, const cos::Resolved<cos::Dictionary>& dict,
                                std::string_view key) {
  // The caller edits the copy and sets it back whole, so an entry that was a reference becomes a
  // direct dictionary, and other holders of the old object see no change.
  const cos::Resolved<cos::Dictionary> found =
      dict ? cos::dictionary(document, dict, key) : cos::Resolved<cos::Dictionary>();
  return found ? *found : cos::Dictionary();
}

// Each widget gets an action object of its own. Whatever /A held before is replaced or removed,
// whether or not it was a script. A field without widgets is left as it is, and the result is
// still ok.
base::Status<Error> set_mouse_up(cos::Document& document, const Field& field,
                                 const std::optional<std::string>& script) {
  for (const Widget& w : field.widgets) {
    std::optional<cos::Object> action;
    if (script) {
      VL_TRY(const cos::ObjectId id, javascript_action(document, *script));
      action = cos::Object(id);
    }
    VL_CHECK(detail::update(document, w.id, [&](cos::Dictionary& d) { set_action(d, action); }));
  }
  return base::ok_status<Error>();
}

// Takes the field out of the order wherever it stands and, if it is calculated, puts it at the
// end. With the order A, B, C, a new script for A gives B, C, A, so setting a script again also
// moves the field last.
base::Status<Error> place_in_calculation_order(cos::Document& document, cos::ObjectId field, bool calculated) {
  VL_TRY(const cos::ObjectId form, author::ensure_acroform(document));
  const cos::Resolved<cos::Dictionary> form_dict = detail::dict_at(document, form);
  cos::Object::Array order;
  if (const cos::Resolved<cos::Object::Array> co = form_dict
                                                       ? cos::array(document, form_dict, detail::kCalculationOrder)
                                                       : cos::Resolved<cos::Object::Array>()) {
    for (const cos::Object& entry : *co) {
      // An entry that is no reference compares as empty, never equals the field and is therefore
      // kept.
      if (entry.as_reference() != std::optional<cos::ObjectId>(field)) order.push_back(entry);
    }
  }
  if (calculated) order.push_back(cos::Object(field));
  return detail::update(document, form, [&](cos::Dictionary& d) { set_calculation_order(d, std::move(order)); });
}

}  // namespace

// Adds a new indirect object on each call and returns its id. Nothing points to it until the
// caller stores that id in an /A, /AA or name tree entry.
base::Result<cos::ObjectId, Error> javascript_action(cos::Document& document, std::string_view script) {
  cos::Dictionary action;
  action.set(names::kS, cos::Object::name(names::kJavaScript));
  action.set(names::kJS, cos::Object::from_string(cos::PdfString::from_text(script)));
  auto added = document.add_object(cos::Object(std::move(action)));
  if (!added.ok()) return base::err(Error(std::move(added).error()));
  return *added;
}

// None takes the entry out, so the dictionary does not keep an /A that holds nothing.
void set_action(cos::Dictionary& dict, const std::optional<cos::Object>& action) {
  if (action) {
    dict.set(names::kA, *action);
  } else {
    dict.remove(names::kA);
  }
}

// When the last event script is gone the key goes too, instead of leaving an empty /AA behind.
void set_additional_actions(cos::Dictionary& dict, cos::Dictionary aa) {
  if (aa.is_empty()) {
    dict.remove(names::kAA);
  } else {
    dict.set(names::kAA, cos::Object(std::move(aa)));
  }
}

// Follows the same rule as /AA: an order with no fields left removes the key from the form.
void set_calculation_order(cos::Dictionary& dict, cos::Object::Array order) {
  if (order.empty()) {
    dict.remove(detail::kCalculationOrder);
  } else {
    dict.set(detail::kCalculationOrder, cos::Object(std::move(order)));
  }
}

void set_names(cos::Dictionary& dict, cos::Dictionary names_dict) {
  dict.set(names::kNames, cos::Object(std::move(names_dict)));
}

// Sets the script of one event, or removes it when none is given. The field and the event name are
// both checked before the first write, so an unknown one leaves the document untouched.
base::Status<Error> set_field_script(cos::Document& document, std::string_view field, std::string_view event,
                                     const std::optional<std::string>& script) {
  const std::vector<Field> fields = read_fields(document);
  const Field* found = detail::find_field(fields, field);
  if (found == nullptr) return base::err(Error(Error::NoSuchField{std::string(field)}));
  if (event == "mouse_up") return set_mouse_up(document, *found, script);
  const std::optional<std::string_view> key = event_key(event);
  if (!key) {
    return base::err(Error::invalid("unknown field event " + std::string(event) +
                                    " (keystroke, format, validate, calculate, mouse_up)"));
  }
  // Starting from a copy keeps the scripts of the field's other events; only the one key is set or
  // removed.
  cos::Dictionary aa = dictionary_copy(document, detail::dict_at(document, found->id), names::kAA);
  if (script) {
    VL_TRY(const cos::ObjectId action, javascript_action(document, *script));
    aa.set(*key, cos::Object(action));
  } else {
    aa.remove(*key);
  }
  VL_CHECK(detail::update(document, found->id, [&](cos::Dictionary& d) { set_additional_actions(d, std::move(aa)); }));
  // Calculate is the one event that also needs a place in the form's calculation order, as a
  // viewer runs the calculations from that list. Removing the script removes the field from it.
  if (*key == names::kC) return place_in_calculation_order(document, found->id, script.has_value());
  return base::ok_status<Error>();
}

}  // namespace vl::forms::scripting
