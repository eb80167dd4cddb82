// Reading PDF functions from the document, cached per thread by object.
#pragma once

#include <memory>

#include "cos/object.hpp"
#include "function/function.hpp"

namespace vl::interp::detail {

struct RunState;

// The function of a dictionary or stream (direct or by reference); nullptr
// (with a warning) when it cannot be used.
std::shared_ptr<const Function> load_function(RunState& state, const cos::Object* value, int depth = 0);

}  // namespace vl::interp::detail
