// The "Summarize Options" dialog: the order of a comment summary of the
// active document. Its button has the engine write the summary as a new
// PDF, which is saved where the user chooses.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "engine/comment_summary.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

class SummarizeDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.summarize_comments"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::SummarizeComments; }
  DialogFrame frame() const override { return {"summarize_dialog"}; }
  // Only over the document it was opened for, while it is still open.
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;

 private:
  std::optional<engine::DocumentId> document_;
  // Kept for the whole run: the next summary is offered the same order.
  engine::SummaryOrder order_ = engine::SummaryOrder::Page;
};

}  // namespace vl::desktop
