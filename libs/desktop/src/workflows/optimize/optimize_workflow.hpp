// Smaller copies of the active document: "Reduce file size…"
// (optimize.reduce) with the library's default settings, and the PDF
// Optimizer's runs (asked with StartOptimize). One run at a time, on the
// vellarin-optimize worker over a private copy of the document, with its
// stage as the progress line and Cancel; the finished copy is offered in a
// save dialog and never replaces the open document.
#pragma once

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class OptimizeWorkflow final : public Unit {
 public:
  std::string_view id() const override { return "workflow.optimize"; }
  void attach(CommandTable& commands, Requests& requests) override;
};

}  // namespace vl::desktop
