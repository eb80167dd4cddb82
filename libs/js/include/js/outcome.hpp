// What one document script run hands back: the event's final value,
// change and return code, the fields it changed, what it showed, printed
// and asked of the viewer, its result or its error. The engine applies it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "js/field_snapshot.hpp"

namespace vl::js {

// Requests of the viewer, in the order of their tags.
struct ResetForm {
  std::vector<std::string> fields;  // empty: the script named none
  bool operator==(const ResetForm&) const = default;
};
struct Print {
  bool operator==(const Print&) const = default;
};
struct GoToPage {
  std::uint64_t page = 0;  // zero-based, within the document
  bool operator==(const GoToPage&) const = default;
};
struct LaunchUrl {
  std::string url;
  bool operator==(const LaunchUrl&) const = default;
};
struct SubmitForm {
  std::string url;
  bool operator==(const SubmitForm&) const = default;
};
struct SetFocus {
  std::string field;
  bool operator==(const SetFocus&) const = default;
};
struct Beep {
  bool operator==(const Beep&) const = default;
};
// Asked for by a form's click script only; document scripts have no way to.
struct SaveAs {
  bool operator==(const SaveAs&) const = default;
};
using ScriptAction = std::variant<ResetForm, Print, GoToPage, LaunchUrl, SubmitForm, SetFocus, Beep, SaveAs>;

struct ScriptOutcome {
  std::string value;
  std::string change;
  std::vector<FieldSnapshot> changed_fields;  // in field-list order, each once
  std::vector<std::string> messages;
  std::vector<std::string> console_lines;
  std::vector<ScriptAction> actions;
  // What the caps left out or cut, one line each.
  std::vector<std::string> notes;
  std::optional<std::string> error;  // absent when the run completed
  std::optional<std::string> result;
  bool rc = false;
};

}  // namespace vl::js
