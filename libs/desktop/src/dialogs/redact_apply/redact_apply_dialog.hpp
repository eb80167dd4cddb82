// Apply redactions: says how many marks are applied and that saving then
// rewrites the whole file; Apply removes what lies under every mark as one
// undo step and has the crash-recovery copy of the document written again,
// so no copy of the unredacted bytes stays behind.
#pragma once

#include <cstddef>
#include <optional>

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class RedactApplyDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.redact_apply"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::RedactApply; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
};

}  // namespace vl::desktop
