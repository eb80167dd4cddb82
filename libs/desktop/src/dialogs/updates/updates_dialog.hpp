// The Check for updates dialog: its command starts a check (at once a
// failure without a release channel), the dialog shows where it stands,
// and a newer release's page opens only through the link prompt, and
// only when it is an https address.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/unit.hpp"
#include "update_check.hpp"

namespace vl::desktop {

class UpdatesDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.updates"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Updates; }
  DialogFrame frame() const override { return {"updates"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

  // Opens the dialog; a check already running goes on alone.
  void start_check(Ctx& ctx);
  const updates::UpdateState& state() const { return state_; }
  // Tests: where releases come from.
  void set_source(updates::UpdateSource source) { source_ = std::move(source); }

 private:
  updates::UpdateSource source_;
  updates::UpdateState state_;
  // The page of a newer release while the dialog offers it.
  std::optional<std::string> page_;
};

}  // namespace vl::desktop
