// The run's working data, kept in the context while scripts run: the field
// copies the Field objects change, and the lists the outcome is made of,
// under their caps. Host functions reach it through host_state, after they
// have converted their arguments (a conversion can run script code that
// calls host functions again).
#pragma once

#include <jsapi.h>

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "js/document_snapshot.hpp"
#include "js/field_snapshot.hpp"
#include "js/form_rules.hpp"
#include "js/outcome.hpp"
#include "text_cut.hpp"

namespace vl::js::detail {

struct HostState {
  std::vector<FieldSnapshot> fields;
  // The first field of each name: scripts look fields up by name on every
  // property access, and a form may hold thousands.
  std::unordered_map<std::string, std::size_t> first_by_name;
  std::vector<std::string> messages;
  std::vector<std::string> console_lines;
  std::vector<ScriptAction> actions;
  DocumentSnapshot document;
  std::set<std::size_t> changed;
  // The form library's readings for the AF helpers; null when none.
  const FormRules* rules = nullptr;

  // What the caps dropped or cut, for the outcome's notes.
  std::size_t messages_left_out = 0;
  std::size_t console_lines_left_out = 0;
  std::size_t actions_left_out = 0;
  std::size_t texts_cut = 0;

  // Sets the fields and their name index; names stay fixed for the run.
  void set_fields(std::vector<FieldSnapshot> copies);
  // The index of the first field of exactly that name, if any.
  const std::size_t* find_field(const std::string& name) const;
  void add_message(std::string text);
  void add_console_line(std::string text);
  void add_action(ScriptAction action);
  // The notes of the counters above, in that order.
  std::vector<std::string> notes() const;
  // Back to the fields given and nothing shown, printed, asked or changed:
  // what the document scripts did before the event's script is forgotten.
  void forget_effects(const std::vector<FieldSnapshot>& given);
};

// The run's host state, or null with the TypeError "the script host is not
// set up" raised. Each look counts as a call of the run's iteration
// budget; once it is spent, null with no exception, which ends the run.
HostState* host_state(JSContext* cx);

// The index of the first field of exactly that name, or false with the
// TypeError "no field named {name}" raised.
bool field_index(JSContext* cx, const HostState& host, const std::string& name, std::size_t& index);

}  // namespace vl::js::detail
