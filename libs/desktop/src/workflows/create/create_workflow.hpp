// New documents from things that are not PDFs, each opened as a new tab
// with unsaved changes and no file: chosen images through the Create PDF
// from images dialog, the clipboard's image or text, and several files of
// any mix of PDFs, images and text combined into one. The engine makes
// them on the UI thread; every failure is one notice and leaves the open
// documents as they were.
#pragma once

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class CreateWorkflow final : public Unit {
 public:
  std::string_view id() const override { return "workflow.create"; }
  void attach(CommandTable& commands, Requests& requests) override;
};

}  // namespace vl::desktop
