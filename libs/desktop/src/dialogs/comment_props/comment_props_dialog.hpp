// The Comment Properties dialog as a unit: opened for a comment of the
// active document (the comment menu's Properties), drawn in its modal
// window, and on OK its changes applied to that document as one undo step.
#pragma once

#include <optional>

#include "comment_props.hpp"
#include "desktop/core/unit.hpp"

namespace vl::desktop {

class CommentPropsDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.comment_props"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::CommentProps; }
  DialogFrame frame() const override { return {"comment_props_dialog"}; }
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx&) override { state_.reset(); }

 private:
  std::optional<comment_props::CommentPropsState> state_;
};

}  // namespace vl::desktop
