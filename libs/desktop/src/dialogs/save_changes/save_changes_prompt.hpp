// The question before a document with unsaved changes is closed: "Save",
// "Don't save" or "Cancel", by a click or from the keyboard. The answer
// goes to the closing workflow, which asked.
#pragma once

#include <memory>

#include "desktop/core/unit.hpp"
#include "desktop/requests/close_prompt.hpp"

namespace vl::desktop {

class SaveChangesPrompt final : public PromptUnit {
 public:
  // The question it shares with the closing workflow.
  explicit SaveChangesPrompt(std::shared_ptr<CloseQuestion> question) : question_(std::move(question)) {}
  std::string_view id() const override { return "prompt.save_changes"; }
  void attach(CommandTable& commands, Requests& requests) override;
  bool waiting(const Ctx&) const override { return question_->asking.has_value(); }
  void draw(Ctx& ctx) override;

 private:
  std::shared_ptr<CloseQuestion> question_;
};

}  // namespace vl::desktop
