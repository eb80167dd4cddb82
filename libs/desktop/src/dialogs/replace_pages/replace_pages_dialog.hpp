// The Replace Pages dialog: its command asks for the PDF whose pages come
// in ("Open a document first" without a document); it opens once the
// chosen file's pages are read, over the acted-on pages of the active
// document; OK replaces the run with the file's pages, one undo step,
// while the document is still the one the file was chosen for.
#pragma once

#include <optional>

#include "desktop/core/unit.hpp"
#include "desktop/page_dialogs.hpp"

namespace vl::desktop {

class ReplacePagesDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.replace_pages"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::ReplacePages; }
  DialogFrame frame() const override { return {"page_dialog"}; }
  bool ready(const Ctx&) const override { return state_.has_value(); }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  // The file choice its command starts with.
  static void pick_file(Ctx& ctx);
  std::optional<dialogs::ReplaceState>& state() { return state_; }

 private:
  std::optional<dialogs::ReplaceState> state_;
};

}  // namespace vl::desktop
