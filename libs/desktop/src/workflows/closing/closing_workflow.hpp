// Closing tabs and the window. A document with unsaved changes is closed
// only once the save-changes prompt was answered; closing the window or
// every tab asks about one unsaved document after the other until none is
// left.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/requests/close_prompt.hpp"

namespace vl::desktop {

class ClosingWorkflow final : public Unit {
 public:
  // The question it shares with the save-changes prompt.
  explicit ClosingWorkflow(std::shared_ptr<CloseQuestion> question) : question_(std::move(question)) {}
  std::string_view id() const override { return "workflow.closing"; }
  void attach(CommandTable& commands, Requests& requests) override;
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  // The window closes once the quit was confirmed.
  void upkeep(Ctx& ctx) override;

  // A tab, or every tab: with unsaved changes the prompt asks first.
  void close_document(Ctx& ctx, std::size_t index);
  void close_all(Ctx& ctx);
  // The window: false while the prompt asks first.
  bool request_quit(Ctx& ctx);
  // The prompt's answer.
  void answer(Ctx& ctx, CloseChoice choice);
  const std::optional<ClosePrompt>& prompt() const { return question_->asking; }
  bool quit_confirmed() const { return quit_confirmed_; }

 private:
  void continue_close(Ctx& ctx, std::size_t index, ClosePrompt prompt);
  // After one document of a quit or Close all: the next unsaved one is
  // asked about, or the window closes once none is left.
  void ask_next(Ctx& ctx, const ClosePrompt& prompt);
  void confirm_quit(Ctx& ctx);

  std::shared_ptr<CloseQuestion> question_;
  bool quit_confirmed_ = false;
};

}  // namespace vl::desktop
