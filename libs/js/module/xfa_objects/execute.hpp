// The body of an XFA run, on the script thread: a fresh script context
// with the run's bounds, the node context built from the tree, the host
// globals, the script evaluated as the body of a function whose `this` is
// the script's node, and the outcome.
#pragma once

#include <jsapi.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "js/xfa/records.hpp"

namespace vl::js::xfa {

XfaOutcome execute(std::string_view source, const ScriptEvent& event, const DocumentInfo& document, ScriptNode tree,
                   std::uint64_t loop_iterations, std::uint64_t recursion_depth, std::chrono::nanoseconds time_limit);

// Installs the globals and evaluates the source; false with the error
// pending (or the run stopped).
bool evaluate_script(JSContext* cx, const ScriptEvent& event, const DocumentInfo& document, std::size_t script_node,
                     std::string_view source, std::optional<std::string>& result, std::optional<bool>& result_flag);

}  // namespace vl::js::xfa
