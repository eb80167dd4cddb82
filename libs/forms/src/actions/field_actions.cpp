// A field's widget actions read from its first widget and written to all
// of its widgets.
#include "forms/actions/field_actions.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "forms/read_fields.hpp"
#include "reader_detail.hpp"

namespace vl::forms::actions {

namespace names = cos::names;

namespace {

// The action stored for a trigger: /A for mouse up (/AA /U when there is
// no /A), else the trigger's /AA entry; nullptr when there is none.
const cos::Object* stored_action(const cos::Dictionary& widget, const cos::Dictionary& aa, Trigger trigger) {
  // Mouse up is the one trigger without an /AA key, so the lines below handle nothing else. The
  // order of /A before /U decides which action counts when a widget stores both.
  if (const std::optional<std::string_view> key = aa_key(trigger)) return aa.get(*key);
  if (const cos::Object* a = widget.get(names::kA)) return a;
  return aa.get(names::kU);
}

// A copy of the widget's /AA (a reference followed); empty when it is none.
cos::Dictionary additional_actions(const cos::Document& document, const cos::Resolved<cos::Dictionary>& widget) {
  const cos::Resolved<cos::Dictionary> aa = cos::dictionary(document, widget, names::kAA);
  return aa ? *aa : cos::Dictionary();
}

// Gives at most one entry per trigger, in the order of kTriggers. A stored action that
// parse_action can't read is left out, so to the callers it looks the same as no action at all; a
// widget that is no dictionary gives an empty list.
std::vector<TriggerAction> widget_actions(const cos::Document& document, cos::ObjectId widget_id,
                                          const std::vector<cos::ObjectId>& pages) {
  std::vector<TriggerAction> out;
  const cos::Resolved<cos::Dictionary> widget = detail::dict_at(document, widget_id);
  if (!widget) return out;
  const cos::Dictionary aa = additional_actions(document, widget);
  for (const Trigger trigger : kTriggers) {
    const cos::Object* stored = stored_action(*widget, aa, trigger);
    if (stored == nullptr) continue;
    if (std::optional<FieldAction> action = parse_action(document, *stored, pages)) {
      out.emplace_back(trigger, std::move(*action));
    }
  }
  return out;
}

// When a list names a trigger twice, its first entry counts. The pointer refers into the list and
// lasts no longer than it does.
const FieldAction* action_for(const std::vector<TriggerAction>& list, Trigger trigger) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const TriggerAction& p) { return p.first == trigger; });
  return it == list.end() ? nullptr : &it->second;
}

// Two absent actions are the same and an absent one differs from a present one; two present ones
// are compared by value.
bool same(const FieldAction* a, const FieldAction* b) { return a == nullptr ? b == nullptr : b != nullptr && *a == *b; }

}  // namespace

std::string_view label(Trigger trigger) {
  static constexpr std::string_view kLabels[] = {"Mouse Up",   "Mouse Down", "Mouse Enter",
                                                 "Mouse Exit", "On Focus",   "On Blur"};
  // The enumerator's value is the index, so the labels must stay in the order in which Trigger
  // declares its members.
  return kLabels[static_cast<std::size_t>(trigger)];
}

// No key means mouse up, whose action belongs in /A. stored_action and set_field_actions use the
// missing key as their test for that trigger.
std::optional<std::string_view> aa_key(Trigger trigger) {
  switch (trigger) {
    case Trigger::MouseUp: return std::nullopt;
    case Trigger::MouseDown: return names::kD;
    case Trigger::MouseEnter: return names::kE;
    case Trigger::MouseExit: return names::kX;
    case Trigger::OnFocus: return names::kFo;
    case Trigger::OnBlur: return names::kBl;
  }
  return std::nullopt;
}

base::Result<std::vector<TriggerAction>, Error> read_field_actions(const cos::Document& document,
                                                                   std::string_view field) {
  const std::vector<Field> fields = read_fields(document);
  const Field* found = detail::find_field(fields, field);
  if (found == nullptr) return base::err(Error(Error::NoSuchField{std::string(field)}));
  // A field without widgets is not an error: it has no place for an action, so the list is empty.
  if (found->widgets.empty()) return std::vector<TriggerAction>();
  return widget_actions(document, found->widgets.front().id, page_ids(document));
}

// The list is the full wanted state: a readable action whose trigger is missing from it is
// removed. Widgets are written one after another, so a failure at a later widget leaves the
// earlier ones changed.
base::Status<Error> set_field_actions(cos::Document& document, std::string_view field,
                                      const std::vector<TriggerAction>& list) {
  const std::vector<Field> fields = read_fields(document);
  const Field* found = detail::find_field(fields, field);
  if (found == nullptr) return base::err(Error(Error::NoSuchField{std::string(field)}));
  const std::vector<cos::ObjectId> pages = page_ids(document);
  // The first widget stands for the field in the comparison below. A trigger whose wanted action
  // equals the one read here is left as it is on every widget, apart from the move from /U to /A.
  const std::vector<TriggerAction> current = found->widgets.empty()
                                                 ? std::vector<TriggerAction>()
                                                 : widget_actions(document, found->widgets.front().id, pages);
  for (const Widget& w : found->widgets) {
    const cos::Resolved<cos::Dictionary> widget = detail::dict_at(document, w.id);
    if (!widget) return base::err(Error(cos::Error(cos::Error::NotADictionary{w.id})));
    // The edits are gathered in this copy and in mouse_up, then written in one update. An /AA that
    // was a reference becomes the widget's own dictionary when written, so other users of the
    // referenced object don't see the change.
    cos::Dictionary aa = additional_actions(document, widget);
    std::optional<cos::Object> mouse_up;
    if (const cos::Object* a = widget->get(names::kA)) mouse_up = *a;
    bool changed = false;
    for (const Trigger trigger : kTriggers) {
      const FieldAction* wanted = action_for(list, trigger);
      // Other carries a type name and no details, so the action can't be built again. Without this
      // skip, build_action would return no id and the stored action would be removed below.
      if (wanted != nullptr && std::holds_alternative<kinds::Other>(*wanted)) continue;
      const std::optional<std::string_view> key = aa_key(trigger);
      // An action that couldn't be read counts as absent here. If the list has nothing for its
      // trigger either, the two sides match and the stored entry survives, for example a go-to
      // whose page is not in the page list.
      if (same(wanted, action_for(current, trigger))) {
        // Left as it is, except that a mouse-up action kept in /AA /U
        // moves to /A, where viewers look first.
        if (!key && !mouse_up && aa.contains_key(names::kU)) {
          mouse_up = aa.remove(names::kU);
          changed = true;
        }
        continue;
      }
      // Stays empty when the trigger is not wanted, which means removal below. Building inside the
      // widget loop gives each changed widget its own action object.
      std::optional<cos::ObjectId> built;
      if (wanted != nullptr) {
        VL_TRY(built, build_action(document, *wanted, pages));
      }
      changed = true;
      if (!key) {
        mouse_up = built ? std::optional<cos::Object>(cos::Object(*built)) : std::nullopt;
        // /U has to go whether /A was set or cleared: stored_action falls back to it, so an old
        // entry would come back as the mouse-up action once /A is gone.
        aa.remove(names::kU);
      } else if (built) {
        aa.set(*key, cos::Object(*built));
      } else {
        aa.remove(*key);
      }
    }
    if (!changed) continue;
    VL_CHECK(detail::update(document, w.id, [&](cos::Dictionary& d) {
      if (mouse_up) {
        d.set(names::kA, *mouse_up);
      } else {
        d.remove(names::kA);
      }
      // An /AA emptied by the removals is dropped rather than stored as an empty dictionary.
      if (aa.is_empty()) {
        d.remove(names::kAA);
      } else {
        d.set(names::kAA, cos::Object(aa));
      }
    }));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::forms::actions
