// The link prompt: an address a document asks to open waits here for the
// user's yes, and only then goes to the opener.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/requests.hpp"
#include "desktop/core/unit.hpp"
#include "desktop/requests/prompts.hpp"

namespace vl::desktop {

class LinkConfirmPrompt final : public PromptUnit {
 public:
  std::string_view id() const override { return "prompt.link_confirm"; }
  void attach(CommandTable& commands, Requests& requests) override;
  PromptPlace place() const override { return PromptPlace::AfterFileChoices; }
  bool waiting(const Ctx&) const override { return pending_.has_value(); }
  void draw(Ctx& ctx) override;
  // The address checked and kept for the prompt, or the refusal as the notice.
  void ask(Ctx& ctx, ConfirmAddress request);
  // The prompt's answer: the address is opened only for true.
  void answer(Ctx& ctx, bool open);
  const std::optional<ConfirmAddress>& pending() const { return pending_; }
  // Where confirmed addresses go; null: the desktop's opener.
  void set_opener(LinkOpener opener) { opener_ = std::move(opener); }

 private:
  std::optional<ConfirmAddress> pending_;
  LinkOpener opener_;
};

}  // namespace vl::desktop
