// The signed-edit prompt: an edit that would break signatures of the
// document (a page inserted or deleted in a signed file, say) waits here
// for the user's yes, and only then is applied.
#pragma once

#include <optional>

#include "desktop/core/requests.hpp"
#include "desktop/core/unit.hpp"
#include "desktop/requests/prompts.hpp"

namespace vl::desktop {

class SignedEditPrompt final : public PromptUnit {
 public:
  std::string_view id() const override { return "prompt.signed_edit"; }
  void attach(CommandTable& commands, Requests& requests) override;
  bool waiting(const Ctx&) const override { return pending_.has_value(); }
  void draw(Ctx& ctx) override;
  void document_closed(engine::DocumentId id) override;
  // "signed_edit" while the prompt waits: the edit's label and what it
  // does to each signature.
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  // The edit is kept for the prompt unless one waits already.
  void ask(ConfirmSignedEdit request);
  // The prompt's answer: the edit is applied only for true, and only to
  // the state of the document it was asked for.
  void answer(Ctx& ctx, bool apply);
  const std::optional<ConfirmSignedEdit>& pending() const { return pending_; }

 private:
  std::optional<ConfirmSignedEdit> pending_;
};

}  // namespace vl::desktop
