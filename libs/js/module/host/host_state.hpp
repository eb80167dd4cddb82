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
#include <vector>

#include "js/document_snapshot.hpp"
#include "js/field_snapshot.hpp"
#include "js/outcome.hpp"
#include "text_cut.hpp"

namespace vl::js::detail {

struct HostState {
  std::vector<FieldSnapshot> fields;
  std::vector<std::string> messages;
  std::vector<std::string> console_lines;
  std::vector<ScriptAction> actions;
  DocumentSnapshot document;
  std::set<std::size_t> changed;

  // What the caps dropped or cut, for the outcome's notes.
  std::size_t messages_left_out = 0;
  std::size_t console_lines_left_out = 0;
  std::size_t actions_left_out = 0;
  std::size_t texts_cut = 0;

  void add_message(std::string text);
  void add_console_line(std::string text);
  void add_action(ScriptAction action);
  // The notes of the counters above, in that order.
  std::vector<std::string> notes() const;
};

// The run's host state, or null with the TypeError "the script host is not
// set up" raised.
HostState* host_state(JSContext* cx);

// The index of the first field of exactly that name, or false with the
// TypeError "no field named {name}" raised.
bool field_index(JSContext* cx, const HostState& host, const std::string& name, std::size_t& index);

}  // namespace vl::js::detail
