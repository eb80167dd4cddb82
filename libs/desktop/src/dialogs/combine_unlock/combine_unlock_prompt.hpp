// The combine list's unlock prompt: one password, typed here, tried on the
// chosen locked entries. What is typed lives only while the prompt is
// open; it is never shown to automation, stored or logged.
#pragma once

#include <optional>
#include <string>

#include "desktop/core/unit.hpp"
#include "desktop/requests/combine_unlock.hpp"

namespace vl::desktop {

class CombineUnlockPrompt final : public PromptUnit {
 public:
  using PromptUnit::state;
  std::string_view id() const override { return "prompt.combine_unlock"; }
  void attach(CommandTable& commands, Requests& requests) override;
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  bool waiting(const Ctx& ctx) const override;
  // Closes first when the entries it was for went (the view closed).
  void draw(Ctx& ctx) override;

  // Tries what was typed; an empty field does nothing. "Wrong password"
  // when it opens none, else the prompt closes.
  void submit(Ctx& ctx);
  void close();
  const std::optional<OpenCombineUnlock>& asked() const { return asked_; }
  std::optional<std::string> error() const { return error_; }
  std::size_t typed_length() const { return typed_.size(); }

 private:
  std::optional<OpenCombineUnlock> asked_;
  std::string typed_;
  std::optional<std::string> error_;
  bool reveal_ = false;
  bool take_focus_ = false;
  bool popup_opened_ = false;
};

}  // namespace vl::desktop
