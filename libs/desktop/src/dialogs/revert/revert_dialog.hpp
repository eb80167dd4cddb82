// The Revert dialog: asked before the active document goes back to the
// file it was last saved to; Revert reloads it from there (the changes
// since, and their undo steps, go), Cancel and Escape leave it as it is.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

class RevertDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.revert"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Revert; }
  DialogFrame frame() const override { return {"revert_dialog"}; }
  // Only over the document it was opened for, while it is still open.
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  std::optional<engine::DocumentId> document_;
};

}  // namespace vl::desktop
