// "Set Alternate Text" (a11y.alt_text, or asked for with OpenAltText): the
// active document's tagged figures one at a time, each with a picture cut
// from its page, its alternate text to type or the figure to mark
// decorative; "Save & Close" applies every change as one undo step.
#pragma once

#include "alt_text_rules.hpp"
#include "desktop/core/unit.hpp"

namespace vl::desktop {

class AltTextDialogUnit final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.alt_text"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::AltText; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx& ctx) override;
  const a11y_ui::AltTextDialog& record() const { return record_; }

 private:
  void open(Ctx& ctx);
  // The record emptied, its picture's texture handed back.
  a11y_ui::AltTextDialog take(Ctx& ctx);
  void update_picture(Ctx& ctx, const engine::Document& document);

  a11y_ui::AltTextDialog record_;
};

}  // namespace vl::desktop
