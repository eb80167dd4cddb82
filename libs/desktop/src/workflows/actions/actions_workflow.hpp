// Batch actions over files (asked with RunAction, from the Action Wizard's
// Start): the PDF files and a results folder are chosen, then the action
// runs on each file's bytes on the vellarin-action worker, one run at a
// time, and every result is written into the folder under a name not
// taken yet, never over a file and never over an input. The notice shows
// "Running action… file {d} of {t}" and then the report; a run that stops
// before its report says so with the files it wrote, and frees the slot.
#pragma once

#include <functional>
#include <string>

#include "desktop/core/unit.hpp"
#include "engine/actions.hpp"

namespace vl::desktop {

// What the choices of a run are for (tests answer them by these).
struct ActionFilesChoice {};
struct ActionFolderChoice {};

class ActionsWorkflow final : public Unit {
 public:
  // How one file is run; tests stand in for the engine.
  using RunFile = std::function<engine::actions::FileOutcome(const engine::actions::Action&, std::string name,
                                                             engine::FileBytes bytes)>;
  explicit ActionsWorkflow(RunFile run_file = engine::actions::run_on_file) : run_file_(std::move(run_file)) {}
  std::string_view id() const override { return "workflow.actions"; }
  void attach(CommandTable& commands, Requests& requests) override;

 private:
  RunFile run_file_;
};

}  // namespace vl::desktop
