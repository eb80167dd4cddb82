#include "js/run.hpp"

#include "base/system_library.hpp"
#include "host_entry.hpp"
#include "js/precheck.hpp"

namespace vl::js {

namespace {

using HostEntry = void (*)(const detail::HostRun*, ScriptOutcome*);

// The module as built beside this library, else by name from the system's
// library path; opened once, kept until the process ends.
base::Result<HostEntry, std::string> host_entry() {
  static const base::Result<HostEntry, std::string> entry = []() -> base::Result<HostEntry, std::string> {
    auto library = base::open_system_library(VL_JS_HOST_PATH);
    if (!library) {
      auto by_name = base::open_system_library(VL_JS_HOST_NAME);
      if (!by_name) return base::err(library.error());
      library = by_name;
    }
    auto symbol = base::library_symbol(*library, kHostEntryName);
    if (!symbol) return base::err(symbol.error());
    return reinterpret_cast<HostEntry>(*symbol);
  }();
  return entry;
}

}  // namespace

RunLimits default_run_limits() { return RunLimits{}; }

std::chrono::milliseconds time_limit_for_event(std::string_view event_name) {
  const bool interactive = event_name == "Console" || event_name == "Mouse Up" || event_name == "Keystroke";
  return std::chrono::milliseconds(interactive ? 3000 : 1000);
}

ScriptOutcome run_document_script(std::string_view script, const EventSpec& event, const DocumentSnapshot& document,
                                  const std::vector<FieldSnapshot>& fields,
                                  const std::vector<std::string>& document_scripts, const RunLimits& limits) {
  if (auto checked = precheck_script(script); !checked) return detail::error_outcome(event, checked.error());
  for (const std::string& document_script : document_scripts) {
    if (auto checked = precheck_script(document_script); !checked) {
      return detail::error_outcome(event, checked.error());
    }
  }
  auto entry = host_entry();
  if (!entry) return detail::error_outcome(event, "the script engine could not start: " + entry.error());
  const detail::HostRun run{
      script, &event, &document, &fields, &document_scripts, limits, time_limit_for_event(event.name)};
  ScriptOutcome outcome;
  (*entry)(&run, &outcome);
  return outcome;
}

}  // namespace vl::js
