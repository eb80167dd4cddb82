// The actions of the commands this program runs, one registration per id;
// the command table's availability decides when they may run.
#include "desktop/core/app.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {

void App::register_commands() {
  const auto add = [this](std::string_view id, std::function<void()> run) {
    commands_.add(id, {[run = std::move(run)](Ctx&) { run(); }, nullptr});
  };

  add("view.full_screen", [this] { panels_.set_full_screen(!panels_.full_screen()); });
  add("edit.column_select", [this] {
    const bool on = tools_.current().tag == QuickToolTag::ColumnSelect;
    tools_.current() = on ? QuickTool{} : QuickTool{QuickToolTag::ColumnSelect};
  });
  add("ui.dock.reset", [this] {
    if (auto reset = docking::apply_dock_layout(settings_.docking, true, nullptr); !reset.ok())
      notices_.show(reset.error());
  });
  // Whether there is a step to go back or forward over is the command
  // table's rule, whose refusal says so.
  for (const bool undo : {true, false}) {
    add(undo ? "edit.undo" : "edit.redo", [this, undo] {
      auto done = edits_.step(active_view()->id, undo);
      if (!done.ok()) return notices_.show(done.error().message());
      // Shortcuts undo out of sight of the menu: the notice says what went.
      const std::string label = i18n::tr_action(done.value());
      notices_.notify(undo ? "Undid {label}" : "Redid {label}", {{"label", label}});
    });
  }
}

}  // namespace vl::desktop
