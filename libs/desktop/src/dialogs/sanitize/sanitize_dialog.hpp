// Sanitize document: every kind of hidden information removed at once, as
// one undo step; the crash-recovery copy is written again after it.
#pragma once

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class SanitizeDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.sanitize"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Sanitize; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
};

}  // namespace vl::desktop
