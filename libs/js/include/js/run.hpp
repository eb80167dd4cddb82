// The entry through which the engine runs one piece of document or field
// JavaScript. Every run gets a fresh context on a fresh "vellarin-js"
// thread with a 1 GiB stack, works on copies, and never fails as a call:
// every failure comes back as the outcome's error.
//
// Thread-safety: any thread may run scripts; runs share nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "js/document_snapshot.hpp"
#include "js/field_snapshot.hpp"
#include "js/outcome.hpp"

namespace vl::js {

struct RunLimits {
  // Counted: each loop iteration and each function call is one.
  std::uint64_t loop_iterations = 1'000'000;
  // Nested function calls; the one past it ends the run.
  std::uint64_t recursion_depth = 256;
};

RunLimits default_run_limits();

// How long a run for that event may take: 3 s for "Console", "Mouse Up" and
// "Keystroke", 1 s for the others.
std::chrono::milliseconds time_limit_for_event(std::string_view event_name);

ScriptOutcome run_document_script(std::string_view script, const EventSpec& event, const DocumentSnapshot& document,
                                  const std::vector<FieldSnapshot>& fields,
                                  const std::vector<std::string>& document_scripts, const RunLimits& limits);

}  // namespace vl::js
