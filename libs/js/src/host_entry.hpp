// The one call between the script host's front (linked into every program)
// and the script host module (libvellarin-js-host.so, the only binary
// linked with SpiderMonkey), which the front opens the first time a script
// runs, so that programs whose documents run no script never load the
// engine.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "js/document_snapshot.hpp"
#include "js/field_snapshot.hpp"
#include "js/form_rules.hpp"
#include "js/outcome.hpp"
#include "js/run.hpp"

namespace vl::js::detail {

struct HostRun {
  std::string_view script;
  const EventSpec* event;
  const DocumentSnapshot* document;
  const std::vector<FieldSnapshot>* fields;
  const std::vector<std::string>* document_scripts;
  RunLimits limits;
  std::chrono::milliseconds time_limit;
  const FormRules* rules;  // null: none installed
};

// An outcome that carries only an error, with the event's value and change.
ScriptOutcome error_outcome(const EventSpec& event, std::string message);

}  // namespace vl::js::detail

// Runs the pre-checked script on a new script thread and fills the outcome.
extern "C" void vl_js_run_document_script(const vl::js::detail::HostRun* run, vl::js::ScriptOutcome* outcome);
inline constexpr const char kHostEntryName[] = "vl_js_run_document_script";
