// Runs scripts the way the engine does, for the host tests.
#pragma once

#include <string>
#include <vector>

#include "js/run.hpp"

namespace vl::js::testing {

inline ScriptOutcome console_run(const std::string& script, const std::vector<FieldSnapshot>& fields = {},
                                 const DocumentSnapshot& document = {}) {
  return run_document_script(script, EventSpec::document("Console"), document, fields, {}, default_run_limits());
}

// The script's result text, or its error.
inline std::string result_of(const std::string& script, const std::vector<FieldSnapshot>& fields = {},
                             const DocumentSnapshot& document = {}) {
  ScriptOutcome outcome = console_run(script, fields, document);
  if (outcome.error) return "error: " + *outcome.error;
  return outcome.result.value_or("(undefined)");
}

}  // namespace vl::js::testing
