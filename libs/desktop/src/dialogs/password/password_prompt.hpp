// The password prompt: a protected file waits here for its password; the
// one who asked gets what was typed (Open, or Enter in the field), or none
// for Cancel and Escape. The field has the keyboard whenever it asks.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/requests.hpp"
#include "desktop/core/unit.hpp"
#include "desktop/requests/prompts.hpp"

namespace vl::desktop {

class PasswordPrompt final : public PromptUnit {
 public:
  using PromptUnit::state;  // the ui.state writer stays visible beside the accessors
  std::string_view id() const override { return "prompt.password"; }
  void attach(CommandTable& commands, Requests& requests) override;
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  PromptPlace place() const override { return PromptPlace::BeforeDialog; }
  bool waiting(const Ctx&) const override { return asked_.has_value(); }
  void draw(Ctx& ctx) override;
  // The password, or none for Cancel; the prompt closes before the asker
  // hears it, so a wrong password can ask again.
  void answer(Ctx& ctx, std::optional<std::string> password);
  std::optional<std::string> error() const { return asked_ ? asked_->error : std::nullopt; }

 private:
  std::optional<AskPassword> asked_;
  std::string typed_;
  bool take_focus_ = false;  // the field takes the keyboard in the next frame
};

}  // namespace vl::desktop
