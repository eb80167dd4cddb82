// The export the Export dialog asks for (StartExport): the folder is
// chosen, then the job runs on the vellarin-export worker over a snapshot
// of the document, with "Exporting… {d} of {t}" and Cancel while it runs,
// and its outcome as the notice. A worker that dies or never starts is
// reported with the files it wrote, and its job dropped.
#pragma once

#include <functional>

#include "desktop/core/unit.hpp"

namespace vl::desktop {

// What the folder choice of an export is for.
struct ExportFolderChoice {};

class ExportWorkflow final : public Unit {
 public:
  // after_file: called on the worker after each file it writes (tests
  // stop a worker there).
  explicit ExportWorkflow(std::function<void()> after_file = {}) : after_file_(std::move(after_file)) {}
  std::string_view id() const override { return "workflow.export"; }
  void attach(CommandTable& commands, Requests& requests) override;

 private:
  std::function<void()> after_file_;
};

}  // namespace vl::desktop
