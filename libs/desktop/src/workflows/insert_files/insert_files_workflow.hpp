// Inserting files' pages into the active document: files chosen for it,
// and files dropped on the organise grid, which wait (a second at most)
// for the grid to tell where they go. A drop whose document stops being
// the one shown in the grid is dropped with a notice.
#pragma once

#include <optional>
#include <vector>

#include "desktop/core/unit.hpp"
#include "desktop/file_choice.hpp"

namespace vl::desktop {

class InsertFilesWorkflow final : public Unit {
 public:
  std::string_view id() const override { return "workflow.insert_files"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // The waiting drop goes in once the grid told where.
  void upkeep(Ctx& ctx) override;

 private:
  struct PendingInsert {
    std::vector<PreparedFile> files;
    engine::DocumentId document = 0;
    double deadline = 0;  // frame time
  };
  std::optional<PendingInsert> pending_;
};

}  // namespace vl::desktop
