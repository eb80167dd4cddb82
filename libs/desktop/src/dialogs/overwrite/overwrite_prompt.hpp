// The question before a save writes over a file another program changed
// since the window read or wrote it: "Save anyway" writes over it, "Save
// As…" asks for another file, "Cancel" (and Escape) leaves both as they are.
#pragma once

#include <optional>

#include "desktop/core/requests.hpp"
#include "desktop/core/unit.hpp"
#include "desktop/requests/prompts.hpp"

namespace vl::desktop {

class OverwritePrompt final : public PromptUnit {
 public:
  std::string_view id() const override { return "prompt.overwrite"; }
  void attach(CommandTable& commands, Requests& requests) override;
  bool waiting(const Ctx&) const override { return asked_.has_value(); }
  void draw(Ctx& ctx) override;
  void document_closed(engine::DocumentId id) override;

 private:
  std::optional<ConfirmOverwrite> asked_;
};

}  // namespace vl::desktop
