// The Header & Footer, Watermark and Background dialog: one state for the
// three kinds, kept for the whole run; OK applies the mark to the chosen
// pages of the active document as one undo step, the same edit the
// doc_header_footer, doc_watermark and doc_background tools make. The
// remove commands take a kind's marks off every page. The preview shows
// the current page with the mark as OK would put it there.
#pragma once

#include "desktop/core/unit.hpp"
#include "dialogs/marks/marks_preview.hpp"
#include "dialogs/marks/marks_state.hpp"

namespace vl::desktop {

class MarksDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.marks"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Marks; }
  DialogFrame frame() const override { return {"dialog"}; }
  bool ready(const Ctx& ctx) const override;
  bool shown(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx& ctx) override;
  marks_ui::MarksState& state() { return state_; }

 private:
  void open(Ctx& ctx, MarkKind kind, bool update);
  void choose_source(Ctx& ctx);

  marks_ui::MarksState state_;
  marks_ui::MarksPreview preview_;
  MarkKind kind_ = MarkKind::HeaderFooter;  // the kind shown last, which OK applies
};

}  // namespace vl::desktop
