// Running one FormCalc script of an XFA form: on its own time-limited thread
// (run_formcalc) or on the calling thread (execute), over the form's node
// tree or over any node context.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "js/formcalc/interpreter.hpp"
#include "js/formcalc/node_context.hpp"
#include "js/run.hpp"
#include "js/xfa/records.hpp"

namespace vl::js::formcalc {

// What a run yields beside the changes its context recorded. A failed run
// has an error and keeps what it changed before; result and flag are then
// empty, as they are for a script whose last value is null.
struct RunOutcome {
  std::string error;
  std::string result;
  std::optional<bool> result_flag;
};

// The run body: size test, parse, evaluation over the context. The nesting
// limit is recursion_depth clamped to 8..128; without a time limit there is
// no deadline.
RunOutcome execute(std::string_view source, const xfa::ScriptEvent& event, NodeContext& context,
                   std::uint64_t loop_iterations, std::uint64_t recursion_depth,
                   std::optional<std::chrono::nanoseconds> time_limit);

// The run body over an XFA form: the node table built from the tree, the
// script run over it, and the outcome with the table's changes, console
// lines and notes under the caps XFA JavaScript runs have.
xfa::XfaOutcome execute(std::string_view source, const xfa::ScriptEvent& event, const xfa::DocumentInfo& document,
                        xfa::ScriptNode tree, std::uint64_t loop_iterations, std::uint64_t recursion_depth,
                        std::optional<std::chrono::nanoseconds> time_limit);

// Runs that body on a new thread "vellarin-formcalc" and waits at most the
// time limit. An abandoned run goes on until its own deadline test stops it
// and counts among the abandoned script threads meanwhile.
xfa::XfaOutcome run_formcalc(std::string_view source, const xfa::ScriptEvent& event, const xfa::DocumentInfo& document,
                             xfa::ScriptNode tree, const RunLimits& limits, std::chrono::nanoseconds time_limit);

}  // namespace vl::js::formcalc
