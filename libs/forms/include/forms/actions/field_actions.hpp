// The actions of a field's widgets as one plain list of trigger and action
// pairs: mouse up (/A) and the mouse and focus triggers of /AA, read from
// the first widget, written to every widget, and described in a sentence.
// Reading and writing only; performing actions is the viewer's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "forms/error.hpp"

namespace vl::forms::actions {

enum class Trigger { MouseUp = 0, MouseDown = 1, MouseEnter = 2, MouseExit = 3, OnFocus = 4, OnBlur = 5 };
inline constexpr Trigger kTriggers[] = {Trigger::MouseUp,   Trigger::MouseDown, Trigger::MouseEnter,
                                        Trigger::MouseExit, Trigger::OnFocus,   Trigger::OnBlur};
// "Mouse Up", "Mouse Down", "Mouse Enter", "Mouse Exit", "On Focus", "On Blur".
std::string_view label(Trigger trigger);
// The /AA key: none for MouseUp (stored in /A), D, E, X, Fo, Bl.
std::optional<std::string_view> aa_key(Trigger trigger);

namespace kinds {
struct JavaScript {
  std::string script;
  bool operator==(const JavaScript&) const = default;
};
struct Uri {
  std::string address;
  bool operator==(const Uri&) const = default;
};
struct ResetForm {
  std::vector<std::string> fields;  // empty: every field
  bool exclude = false;             // every field but the listed ones
  bool operator==(const ResetForm&) const = default;
};
struct Named {
  std::string name;
  bool operator==(const Named&) const = default;
};
struct GoTo {
  std::uint64_t page = 0;  // 0-based
  bool operator==(const GoTo&) const = default;
};
struct Hide {
  std::vector<std::string> fields;
  bool hide = true;
  bool operator==(const Hide&) const = default;
};
struct SubmitForm {
  std::string address;
  bool operator==(const SubmitForm&) const = default;
};
// An action of any other type, kept as it is stored.
struct Other {
  std::string type;
  bool operator==(const Other&) const = default;
};
}  // namespace kinds

using FieldAction = std::variant<kinds::JavaScript, kinds::Uri, kinds::ResetForm, kinds::Named, kinds::GoTo,
                                 kinds::Hide, kinds::SubmitForm, kinds::Other>;
using TriggerAction = std::pair<Trigger, FieldAction>;

// "Run a JavaScript", "Open a web link: {address}", "Reset a form[: names]",
// "Execute a menu item: {name}", "Go to a page view: page {n}", "Hide a
// field: {names}" / "Show a field: ...", "Submit a form: {address}", or the
// type name of another action.
std::string describe(const FieldAction& action);

// The actions of the field's first widget in trigger order, at most one
// per trigger; empty for a field without widgets. NoSuchField when no
// field has that full name.
base::Result<std::vector<TriggerAction>, Error> read_field_actions(const cos::Document& document,
                                                                   std::string_view field);
// Makes the given list the field's actions: a trigger's first pair counts,
// a trigger not listed loses its action, an Other action leaves the stored
// one alone. Triggers whose action is the one already read from the first
// widget are left as they are on every widget, so widgets keep actions of
// their own (the buttons of a radio group) unless that trigger changes.
base::Status<Error> set_field_actions(cos::Document& document, std::string_view field,
                                      const std::vector<TriggerAction>& list);

// An action object (references followed) as a field action; none for what
// is no action, or a go-to whose destination is not one of the pages.
std::optional<FieldAction> parse_action(const cos::Document& document, const cos::Object& action,
                                        const std::vector<cos::ObjectId>& pages);
// The action added as a new object; none for Other. Invalid "the document
// has no page {n}" for a go-to past the last page.
base::Result<std::optional<cos::ObjectId>, Error> build_action(cos::Document& document, const FieldAction& action,
                                                               const std::vector<cos::ObjectId>& pages);
// A text string as one name; an array's text strings (references
// followed); anything else none.
std::vector<std::string> read_name_list(const cos::Document& document, const cos::Object& list);

}  // namespace vl::forms::actions
