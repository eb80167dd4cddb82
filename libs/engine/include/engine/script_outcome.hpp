// What form scripts showed and asked of the viewer during one opening or
// edit, kept by the session until the next.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "js/outcome.hpp"

namespace vl::engine {

// A request a form script left for the viewer: the document script host's
// requests, so that both reach the viewer the same way.
using ScriptRequest = ::vl::js::ScriptAction;

// What form scripts showed and asked for during one opening or edit.
struct ScriptOutcome {
  std::vector<std::string> alerts;
  std::vector<std::string> console;
  std::vector<ScriptRequest> requests;
  std::vector<std::string> errors;
  bool operator==(const ScriptOutcome&) const = default;
};

}  // namespace vl::engine
