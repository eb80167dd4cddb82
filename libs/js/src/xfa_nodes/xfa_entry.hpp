// The call between the script host's front and the script host module for
// XFA runs: the run body, called on the script thread the front started.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "js/xfa/records.hpp"

namespace vl::js::xfa::detail {

struct XfaRun {
  std::string_view source;
  const ScriptEvent* event;
  const DocumentInfo* document;
  ScriptNode* tree;  // moved from
  std::uint64_t loop_iterations;
  std::uint64_t recursion_depth;
  // The engine's own deadline: a run its caller abandoned ends by it.
  std::chrono::nanoseconds time_limit;
};

}  // namespace vl::js::xfa::detail

extern "C" void vl_js_xfa_execute(const vl::js::xfa::detail::XfaRun* run, vl::js::xfa::XfaOutcome* outcome);
inline constexpr const char kXfaEntryName[] = "vl_js_xfa_execute";
