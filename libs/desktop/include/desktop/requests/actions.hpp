// What the batch actions workflow answers.
#pragma once

#include <string_view>

#include "engine/actions.hpp"

namespace vl::desktop {

// A batch action run over copies of PDF files: the files and the results
// folder are asked for, then the action runs on the vellarin-action worker,
// its progress and report as the notice. Refused while one runs.
struct RunAction {
  static constexpr std::string_view kName = "RunAction";
  engine::actions::Action action;
};

}  // namespace vl::desktop
