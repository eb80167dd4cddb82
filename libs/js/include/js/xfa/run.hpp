// The entry through which the engine runs one XFA JavaScript: a fresh
// context on a fresh "vellarin-xfa-js" thread with a 1 GiB stack, the node
// tree moved in, and a time limit after which the caller stops waiting.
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

}  // namespace vl::js::xfa
