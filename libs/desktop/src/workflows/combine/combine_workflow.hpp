// Combining the combine list's files: the engine joins them on a job of its
// own, so the window keeps drawing and reports the files read as progress,
// and the result opens as "Combined.pdf".
#pragma once

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class CombineWorkflow final : public Unit {
 public:
  std::string_view id() const override { return "workflow.combine"; }
  void attach(CommandTable& commands, Requests& requests) override;
};

}  // namespace vl::desktop
