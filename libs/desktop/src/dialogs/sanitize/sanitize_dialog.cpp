/*
 * Explains what sanitizing removes and, once confirmed, starts a job that does it on the active
 * document. The dialog keeps no state of its own: body only reports which button was pressed, and
 * confirmed looks up the document itself. The job's callback asks for a new recovery copy and then
 * reminds the user to save.
 */
#include "sanitize_dialog.hpp"

#include <imgui.h>

#include <string>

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
#include "desktop/requests/recovery.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 440;

}  // namespace

void SanitizeDialog::attach(CommandTable& commands, Requests& requests) {
  // Opens without looking for a document; that check is made in confirmed.
  commands.add("redact.sanitize", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::Sanitize}); }, nullptr});
  requests.expect<RefreshRecoveryCopy>();
}

Answer SanitizeDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float left = ImGui::GetCursorPosX();
  dialog_heading(widgets, "Sanitize document");
  widgets.paragraph(i18n::tr("Sanitizing removes hidden information from the document: metadata, file attachments, "
                             "comments, form fields (flattened), hidden text and layers, bookmarks, links, actions "
                             "and scripts, and private application data."),
                    ui_scale::px(kWidth), palette.text);
  ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
  widgets.paragraph(
      i18n::tr("Save the document afterwards; saving rewrites the whole file so nothing removed stays in it."),
      ui_scale::px(kWidth), palette.text_muted);
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(i18n::tr("Sanitize"), left + ui_scale::px(kWidth), palette);
  // Open keeps the dialog up for another frame; if both buttons report a press, Sanitize wins.
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void SanitizeDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  // Both checks are needed: there may be no active view, or its document may be gone from the
  // engine.
  if (!view || !ctx.engine().document(view->id)) return;
  const engine::DocumentId id = view->id;
  JobSpec spec;
  spec.name = "sanitize";
  spec.thread = "vellarin-sanitize";
  // The two progress figures are ignored, so the text stays the same for the whole job.
  spec.progress = [](std::uint64_t, std::uint64_t) { return std::string(i18n::tr("Sanitizing the document\u2026")); };
  spec.changed = "The document changed while it was sanitized, so it was not sanitized.";
  // Only the id is captured, so the callback doesn't depend on the view still being there. The
  // recovery copy is asked for because the one from before the edit could still hold what was
  // removed.
  start_edit_job(ctx, id, engine::SanitizeDocument{}, std::move(spec), [id](Ctx& c) {
    c.requests().ask(c, RefreshRecoveryCopy{id});
    c.notices().show(std::string(i18n::tr("Document sanitized. Save to finish: saving rewrites the whole file.")));
  });
}

}  // namespace vl::desktop
