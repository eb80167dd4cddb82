/*
 * Runs one script from text to outcome. The script and then each document script pass the
 * precheck, the host module's entry is looked up, and the entry fills in the outcome from a
 * HostRun. The first failure ends the run with an outcome that carries the event's own value and
 * the reason. Because the checks come first, a refused script does not open the module.
 */
#include "js/run.hpp"

#include "host_entry.hpp"
#include "host_module.hpp"
#include "js/form_rules.hpp"
#include "js/precheck.hpp"

namespace vl::js {

RunLimits default_run_limits() { return RunLimits{}; }

std::chrono::milliseconds time_limit_for_event(std::string_view event_name) {
  // Names must match exactly, case included: "Mouse Up" gets 3000 ms, "mouse up" 1000.
  const bool interactive = event_name == "Console" || event_name == "Mouse Up" || event_name == "Keystroke";
  return std::chrono::milliseconds(interactive ? 3000 : 1000);
}

ScriptOutcome run_document_script(std::string_view script, const EventSpec& event, const DocumentSnapshot& document,
                                  const std::vector<FieldSnapshot>& fields,
                                  const std::vector<std::string>& document_scripts, const RunLimits& limits) {
  if (auto checked = precheck_script(script); !checked) return detail::error_outcome(event, checked.error());
  for (const std::string& document_script : document_scripts) {
    if (auto checked = precheck_document_script(document_script); !checked) {
      return detail::error_outcome(event, checked.error());
    }
  }
  auto entry = detail::host_symbol(kHostEntryName);
  if (!entry) return detail::error_outcome(event, "the script engine could not start: " + entry.error());
  using HostEntry = void (*)(const detail::HostRun*, ScriptOutcome*);
  // Holds the addresses of the caller's arguments, so they must live until the entry returns.
  const detail::HostRun run{
      script, &event, &document, &fields, &document_scripts, limits, time_limit_for_event(event.name), form_rules()};
  ScriptOutcome outcome;
  reinterpret_cast<HostEntry> (*entry)(&run, &outcome);
  return outcome;
}

}  // namespace vl::js
