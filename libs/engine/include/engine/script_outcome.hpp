// What form scripts showed and asked of the viewer during one opening or
// edit, kept by the session until the next.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "js/outcome.hpp"

namespace vl::engine {

// A request a form script left for the viewer, in the order of the
// document script host's requests, with saving last.
struct SaveRequest {
  bool operator==(const SaveRequest&) const = default;
};
using ScriptRequest = std::variant<::vl::js::ResetForm, ::vl::js::Print, ::vl::js::GoToPage, ::vl::js::LaunchUrl,
                                   ::vl::js::SubmitForm, ::vl::js::SetFocus, ::vl::js::Beep, SaveRequest>;

// What form scripts showed and asked for during one opening or edit.
struct ScriptOutcome {
  std::vector<std::string> alerts;
  std::vector<std::string> console;
  std::vector<ScriptRequest> requests;
  std::vector<std::string> errors;
  bool operator==(const ScriptOutcome&) const = default;
};

}  // namespace vl::engine
