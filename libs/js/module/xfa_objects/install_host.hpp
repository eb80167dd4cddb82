// The globals of an XFA run: the "xfa" tree, "event", "__xfa_this" (the
// script's node), "app", "console", "util", then the names in scope: the
// children of the script node and of its ancestors, nearest first, as
// bare names, and "_" followed by a repeatable child's name as its
// instance manager.
#pragma once

#include <jsapi.h>

#include <cstddef>

#include "js/xfa/records.hpp"

namespace vl::js::xfa {

// Needs the run's node context in the script context.
bool install_host(JSContext* cx, const ScriptEvent& event, const DocumentInfo& document, std::size_t script_node);

}  // namespace vl::js::xfa
