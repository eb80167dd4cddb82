// The automation session of the run and mcp commands, confined to the
// folder "--root" names.
#pragma once

#include <memory>

#include "arguments.hpp"
#include "automation/session.hpp"

namespace vl::cli {

// Fails with "--root {dir}: {reason}" when the folder cannot be used.
base::Status<Error> confine_to_root(automation::Session& session, Args args);

}  // namespace vl::cli
