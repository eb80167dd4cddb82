// Document JavaScripts: the active document's document-level scripts as
// the engine lists them, read again each frame; a name and a source typed,
// or taken from the list, are saved as that script (added or replaced), or
// the named script is deleted, each as one undo step.
#pragma once

#include <string>
#include <vector>

#include "desktop/core/unit.hpp"
#include "forms/scripting/script_edits.hpp"

namespace vl::desktop {

// The name and the source being edited; fresh when the command opens the
// dialog and after a script is deleted.
struct DocumentJsState {
  std::string name;
  std::string script;
};

class DocumentJsDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.document_js"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::DocumentJs; }
  DialogFrame frame() const override { return {"dialog"}; }
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  // Saves or deletes as the frame's buttons asked.
  void upkeep(Ctx& ctx) override;

  // Save: nothing with a blank name; else the script of the name without
  // its surrounding space is added or replaced by the source.
  void save(Ctx& ctx);
  // Delete: only when the active document has a script of exactly that
  // name (without its surrounding space); the fields are emptied then.
  void remove(Ctx& ctx);
  DocumentJsState& state() { return state_; }

 private:
  enum class Asked : std::uint8_t { Nothing, Save, Delete };
  void script_list(Ctx& ctx, const std::vector<forms::scripting::DocumentScript>& scripts);

  DocumentJsState state_;
  Asked asked_ = Asked::Nothing;
};

}  // namespace vl::desktop
