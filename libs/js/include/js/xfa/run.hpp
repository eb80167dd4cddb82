// The entries through which the engine runs one XFA script. A JavaScript
// gets a fresh context on a fresh "vellarin-xfa-js" thread with a 1 GiB
// stack, the node tree moved in, and a time limit after which the caller
// stops waiting; FormCalc runs the same way on its own interpreter.
// Never fails as a call: every failure comes back as the outcome's error.
//
// Thread-safety: any thread may run scripts; runs share nothing.
#pragma once

#include <chrono>
#include <string_view>

#include "js/run.hpp"
#include "js/xfa/records.hpp"

namespace vl::js::xfa {

XfaOutcome run_xfa_script(std::string_view source, const ScriptEvent& event, const DocumentInfo& document,
                          ScriptNode tree, const RunLimits& limits, std::chrono::nanoseconds time_limit);

// A script element's content type names FormCalc unless it mentions
// javascript in any letter case; a missing one is FormCalc, as in the form
// model.
bool is_formcalc(std::string_view content_type);

// The run of a form script in the language its content type names: FormCalc
// on "vellarin-formcalc", JavaScript on "vellarin-xfa-js", one outcome.
XfaOutcome run_form_script(std::string_view content_type, std::string_view source, const ScriptEvent& event,
                           const DocumentInfo& document, ScriptNode tree, const RunLimits& limits,
                           std::chrono::nanoseconds time_limit);

}  // namespace vl::js::xfa
