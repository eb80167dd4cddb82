/*
 * Picks the language of a form script and runs it. is_formcalc sends it to the FormCalc
 * interpreter or to run_xfa_script, which prechecks the source, finds the host module's entry and
 * hands a job to run_with_time_limit. Failures before the job is handed over come back as error
 * outcomes.
 */
#include "js/xfa/run.hpp"

#include <string>

#include "base/ascii.hpp"
#include "host_module.hpp"
#include "js/formcalc/run.hpp"
#include "js/precheck.hpp"
#include "js/time_limit.hpp"
#include "xfa_nodes/xfa_entry.hpp"

namespace vl::js::xfa {

XfaOutcome run_xfa_script(std::string_view source, const ScriptEvent& event, const DocumentInfo& document,
                          ScriptNode tree, const RunLimits& limits, std::chrono::nanoseconds time_limit) {
  if (auto checked = precheck_script(source); !checked) return error_outcome(checked.error());
  auto entry = js::detail::host_symbol(kXfaEntryName);
  if (!entry) return error_outcome("the script engine could not start: " + entry.error());
  using Entry = void (*)(const detail::XfaRun*, XfaOutcome*);
  auto execute = reinterpret_cast<Entry>(*entry);
  // The job holds its own source, event, document and tree, because an abandoned job may run on
  // after this call has returned.
  auto job = [execute, source = std::string(source), event, document, tree = std::move(tree), limits,
              time_limit]() mutable {
    // Points into the job's own captures, which outlast the call to execute.
    const detail::XfaRun run{source,    &event, &document, &tree, limits.loop_iterations, limits.recursion_depth,
                             time_limit};
    XfaOutcome outcome;
    execute(&run, &outcome);
    return outcome;
  };
  return run_with_time_limit("vellarin-xfa-js", time_limit, std::move(job), stopped_outcome);
}

// A type without "javascript" in it, whatever the letter case, counts as FormCalc, an empty one
// too.
bool is_formcalc(std::string_view content_type) {
  return base::ascii_lower(content_type).find("javascript") == std::string::npos;
}

XfaOutcome run_form_script(std::string_view content_type, std::string_view source, const ScriptEvent& event,
                           const DocumentInfo& document, ScriptNode tree, const RunLimits& limits,
                           std::chrono::nanoseconds time_limit) {
  if (is_formcalc(content_type)) {
    return formcalc::run_formcalc(source, event, document, std::move(tree), limits, time_limit);
  }
  return run_xfa_script(source, event, document, std::move(tree), limits, time_limit);
}

}  // namespace vl::js::xfa
