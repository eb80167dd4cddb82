/*
 * Confirms and starts the permanent removal of what lies under a document's redaction marks. The
 * command opens the dialog when the active document has at least one mark; body() then looks up
 * the document and counts its marks anew each frame. confirmed() checks both once more and hands
 * the edit to a job, whose completion callback asks for a fresh recovery copy and shows the
 * result. The dialog keeps neither document nor count between these steps.
 */
#include "redact_apply_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "base/progress.hpp"
#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edit_job.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/redaction_marks.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 420;

// Null when no view is active or the engine has no document for the view's id, so callers cover
// both cases with one check.
const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

}  // namespace

void RedactApplyDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("redact.apply",
               {[](Ctx& ctx) {
                  const engine::Document* document = active_document(ctx);
                  if (!document) return;
                  if (redact_ui::marks_in(*document) == 0) {
                    return ctx.notices().show(std::string(i18n::tr("There are no redaction marks to apply")));
                  }
                  ctx.dialogs().open(Dialog{DialogKind::RedactApply});
                },
                nullptr});
  requests.expect<RefreshRecoveryCopy>();
}

Answer RedactApplyDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float left = ImGui::GetCursorPosX();
  const engine::Document* document = active_document(ctx);
  // The document can go away while the dialog is open; with nothing left to describe, the dialog
  // cancels itself.
  if (!document) return Answer::Cancelled;
  const std::size_t marks = redact_ui::marks_in(*document);
  dialog_heading(widgets, "Apply redactions");
  widgets.paragraph(
      marks == 1 ? std::string(i18n::tr("You are about to apply 1 redaction mark. Text, images and drawings under the "
                                        "marks, and comments and form fields that overlap them, are removed "
                                        "permanently."))
                 : i18n::fill(i18n::tr("You are about to apply {n} redaction marks. Text, images and drawings under "
                                       "the marks, and comments and form fields that overlap them, are removed "
                                       "permanently."),
                              {{"n", std::to_string(marks)}}),
      ui_scale::px(kWidth), palette.text);
  ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
  widgets.paragraph(i18n::tr("Save the document afterwards: saving rewrites the whole file so no trace of the removed "
                             "content stays in it."),
                    ui_scale::px(kWidth), palette.text_muted);
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(i18n::tr("Apply"), left + ui_scale::px(kWidth), palette);
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void RedactApplyDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return;
  const engine::DocumentId id = view->id;
  // Counted again because the dialog's text came from an earlier frame. The number is taken before
  // the edit starts, so the final notice can tell how many marks were applied.
  const std::size_t marks = redact_ui::marks_in(*document);
  if (marks == 0) return ctx.notices().show(std::string(i18n::tr("There are no redaction marks to apply")));
  JobSpec spec;
  spec.name = "redact_apply";
  spec.thread = "vellarin-redact-apply";
  // Without a total there is no page count to show, so the text stays general until total is above
  // 0.
  spec.progress = [](std::uint64_t done, std::uint64_t total) {
    return total == 0
               ? std::string(i18n::tr("Applying redactions\u2026"))
               : i18n::fill(i18n::tr("Applying redactions: page {n} of {total}\u2026"),
                            {{"n", std::to_string(base::working_on(done, total))}, {"total", std::to_string(total)}});
  };
  spec.changed = "The document changed while the redactions were applied, so they were not applied.";
  // The callback holds the id and the count by value and is given its own Ctx, since view and
  // document are locals of this call and the job ends later. The recovery copy is asked for here
  // because one written before the edit landed would still hold the content being removed.
  start_edit_job(ctx, id, engine::ApplyRedactions{}, std::move(spec), [id, marks](Ctx& c) {
    c.requests().ask(c, RefreshRecoveryCopy{id});
    c.notices().show(marks == 1
                         ? std::string(i18n::tr("Applied 1 redaction mark. Save to remove the content from the file."))
                         : i18n::fill(i18n::tr("Applied {n} redaction marks. Save to remove the content from "
                                               "the file."),
                                      {{"n", std::to_string(marks)}}));
  });
}

}  // namespace vl::desktop
