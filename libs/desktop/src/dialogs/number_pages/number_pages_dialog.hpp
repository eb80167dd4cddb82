// The Number pages dialog: opened by its command over the selected (or
// current) pages with the other choices of its last use; OK gives those
// pages new labels, one undo step, while later pages keep theirs.
#pragma once

#include "desktop/core/unit.hpp"
#include "desktop/page_dialogs.hpp"

namespace vl::desktop {

class NumberPagesDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.number_pages"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::NumberPages; }
  DialogFrame frame() const override { return {"page_dialog"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  dialogs::NumberPagesSettings& state() { return settings_; }

 private:
  dialogs::NumberPagesSettings settings_;
};

}  // namespace vl::desktop
