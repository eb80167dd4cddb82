/*
 * Writes the state and the drawn look of form fields into a document: /V on the field, /AP and /AS
 * on its widgets. set_field_state handles fields with on and off states, while the refresh
 * functions read the field list, choose one field, the whole list or a set of ids, and hand each
 * chosen record to refresh_widgets. That helper draws by field kind and passes the result to
 * detail::write_widget_appearance. Edits go into the document one object at a time, and nothing
 * here rolls back those already made when a later one fails.
 */
#include "forms/widget_state.hpp"

#include <algorithm>
#include <set>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "forms/appearance.hpp"
#include "forms/author/button_appearance.hpp"
#include "forms/read_fields.hpp"
#include "forms/texts.hpp"
#include "widget_appearances.hpp"

namespace vl::forms {

namespace names = cos::names;

namespace {

// The on-state drawn for a widget that names none, when no requested state can supply it either.
constexpr std::string_view kDefaultOnState = "Yes";

// Both /V and /AS are built here, so the same state text gives the same decoded name in the field
// and in its widgets.
cos::Object state_name(std::string_view state) { return cos::Object::name(base::ByteSpan(decode_pdf_name(state))); }

}  // namespace

// An empty state means off. With on-states a and b in one group, setting "b" writes /V /b, then
// /AS /Off on the first widget and /AS /b on the second.
base::Status<Error> set_field_state(cos::Document& document, const Field& field,
                                    const std::optional<std::string>& state) {
  const std::string s = state.value_or(std::string(names::kOff));
  VL_CHECK(detail::update(document, field.id, [&](cos::Dictionary& d) { d.set(names::kV, state_name(s)); }));
  for (const Widget& widget : field.widgets) {
    std::optional<std::string> on_state = widget.on_state;
    const cos::Document::ObjectPtr object = document.object(widget.id.number);
    // A widget that already has /AP keeps its drawing; just the missing one is built.
    if (object->as_dict() != nullptr && !object->as_dict()->contains_key(names::kAP)) {
      // The state drawn now is the widget's on-state from here on: choosing
      // the target before it would turn a box without /AP off while /V
      // says it is on.
      const std::string built = on_state.value_or(state.value_or(std::string(kDefaultOnState)));
      const cos::Dictionary ap = appearance::check_appearances(document, widget, field.kind, built);
      VL_CHECK(detail::update(document, widget.id, [&](cos::Dictionary& d) { d.set(names::kAP, cos::Object(ap)); }));
      on_state = built;
    }
    // The order of tests matters: an empty state stops at the first operand, before *state is
    // read. An empty on_state never equals a string, so *on_state is read only when it holds a
    // value.
    const std::string target = state && on_state == *state ? *on_state : std::string(names::kOff);
    VL_CHECK(detail::update(document, widget.id, [&](cos::Dictionary& d) { d.set(names::kAS, state_name(target)); }));
  }
  return base::ok_status<Error>();
}

// Lays new_appearance over the widget's present /AP and returns the result without writing it. Old
// /D and /R entries survive just for states the new /N also has: an old /D with Off and Yes
// against a new /N with Off and On keeps Off alone.
cos::Dictionary merge_widget_appearance(const cos::Document& document, cos::ObjectId widget,
                                        const cos::Dictionary& new_appearance) {
  cos::Dictionary merged;
  const cos::Document::ObjectPtr object = document.object(widget.number);
  if (const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(object))) {
    if (const cos::Resolved<cos::Dictionary> old = cos::dictionary(document, dict, names::kAP)) merged = *old;
  }
  // Stays empty when the new /N is no dictionary of states; the old /D and /R are then dropped,
  // unless the new appearance brings its own.
  std::vector<base::ByteVec> states;
  const cos::Resolved<cos::Dictionary> fresh(new_appearance);
  if (const cos::Resolved<cos::Dictionary> n = cos::dictionary(document, fresh, names::kN)) {
    for (const auto& [key, value] : *n) states.push_back(key);
  }
  for (const std::string_view key : {names::kD, names::kR}) {
    if (new_appearance.contains_key(key)) continue;
    const cos::Resolved<cos::Dictionary> old_states =
        states.empty() ? cos::Resolved<cos::Dictionary>()
                       : cos::dictionary(document, cos::Resolved<cos::Dictionary>(merged), key);
    cos::Dictionary kept;
    if (old_states) {
      for (const auto& [state, value] : *old_states) {
        if (std::find(states.begin(), states.end(), state) != states.end()) kept.set(state, value);
      }
    }
    // Also true when no old states were found, so a /D or /R that no longer matches the new /N
    // does not linger.
    if (kept.is_empty()) {
      merged.remove(key);
    } else {
      merged.set(key, cos::Object(std::move(kept)));
    }
  }
  // Copied last so that new entries replace old ones under the same key.
  for (const auto& [key, value] : new_appearance) merged.set(key, value);
  return merged;
}

namespace {

// New normal appearances for every widget of one field record.
base::Status<Error> refresh_widgets(cos::Document& document, const Field& field) {
  for (const Widget& widget : field.widgets) {
    cos::Dictionary ap;
    switch (field.kind) {
      case FieldKind::CheckBox:
      case FieldKind::Radio:
        ap = appearance::check_appearances(document, widget, field.kind,
                                           widget.on_state.value_or(std::string(kDefaultOnState)));
        break;
      case FieldKind::PushButton:
        ap = detail::normal_appearance(document, author::push_button_appearance(document, widget));
        break;
      case FieldKind::Signature:
        ap = detail::normal_appearance(document, author::frame_appearance(document, widget));
        break;
      case FieldKind::Text:
      case FieldKind::Combo:
      case FieldKind::List: ap = detail::value_appearance(document, field, widget, field.value); break;
    }
    VL_CHECK(detail::write_widget_appearance(document, widget.id, ap));
  }
  return base::ok_status<Error>();
}

}  // namespace

base::Status<Error> refresh_field_appearance(cos::Document& document, std::string_view name) {
  const std::vector<Field> fields = read_fields(document);
  // The pointer looks into the vector above, which must stay alive and unchanged while it is used.
  const Field* field = detail::find_field(fields, name);
  if (field == nullptr) return base::err(Error(Error::NoSuchField{std::string(name)}));
  return refresh_widgets(document, *field);
}

base::Status<Error> refresh_all_appearances(cos::Document& document) {
  // One read serves every field: writing appearances changes no record.
  for (const Field& field : read_fields(document)) VL_CHECK(refresh_widgets(document, field));
  return base::ok_status<Error>();
}

base::Status<Error> refresh_appearances_of(cos::Document& document, std::span<const cos::ObjectId> fields) {
  // The set drops repeated ids, so a field listed twice is drawn once; an id that matches no field
  // is passed over without an error.
  const std::set<cos::ObjectId> wanted(fields.begin(), fields.end());
  for (const Field& field : read_fields(document)) {
    if (wanted.contains(field.id)) VL_CHECK(refresh_widgets(document, field));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::forms
