/*
 * Builds the plain records that go into and come out of a script run: field snapshots, event
 * descriptions and the outcome of a run that failed. The factories move their strings in, and
 * error_outcome ties event to outcome by copying the event's value and change.
 */
#include "host_entry.hpp"
#include "js/document_snapshot.hpp"
#include "js/field_snapshot.hpp"

namespace vl::js {

FieldSnapshot FieldSnapshot::create(std::string name, std::uint8_t kind, std::vector<std::string> values) {
  FieldSnapshot field;
  field.name = std::move(name);
  field.kind = kind;
  field.values = std::move(values);
  return field;
}

const char* field_type_name(std::uint8_t kind) {
  static const char* const kNames[] = {"text", "checkbox", "radiobutton", "combobox", "listbox", "button", "signature"};
  // Kinds index the table: 1 gives "checkbox", and 7 or more falls back to "text".
  return kind < std::size(kNames) ? kNames[kind] : "text";
}

EventSpec EventSpec::document(std::string name) {
  EventSpec event;
  event.name = std::move(name);
  event.type = "Doc";
  return event;
}

EventSpec EventSpec::field(std::string name, std::string target, std::string value) {
  EventSpec event;
  event.name = std::move(name);
  event.type = "Field";
  event.value = std::move(value);
  event.target = std::move(target);
  event.will_commit = true;
  return event;
}

namespace detail {

ScriptOutcome error_outcome(const EventSpec& event, std::string message) {
  ScriptOutcome outcome;
  outcome.value = event.value;
  outcome.change = event.change;
  // With rc true and the event's own value kept, the error text alone marks the failure.
  outcome.rc = true;
  outcome.error = std::move(message);
  return outcome;
}

}  // namespace detail

}  // namespace vl::js
