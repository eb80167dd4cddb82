// "Detect form fields" (form.detect): the fill-in areas of the active
// document's pages found in the background, page by page, on a copy of the
// document, then added to the document as fields in one undo step.
#pragma once

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class DetectFieldsWorkflow final : public Unit {
 public:
  std::string_view id() const override { return "workflow.detect_fields"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // Starts the detection over the active document's pages; its refusal
  // to start is the notice.
  static void detect(Ctx& ctx);
};

}  // namespace vl::desktop
