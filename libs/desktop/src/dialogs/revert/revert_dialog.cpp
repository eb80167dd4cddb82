/*
 * Asks before the active document goes back to its saved version, then has the engine do it. The
 * command stores the document's id in document_, and ready() holds only while that same document
 * is active and open. confirmed takes the id out, reverts, and clears the page selection state of
 * the views on that document before it shows the notice.
 */
#include "revert_dialog.hpp"

#include <imgui.h>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_moves.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

constexpr float kContentWidth = 520;

const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

}  // namespace

void RevertDialog::attach(CommandTable& commands, Requests&) {
  commands.add("file.revert", {[this](Ctx& ctx) {
                                 const DocView* view = ctx.tabs().active_view();
                                 if (!view) return;
                                 // Remembers the id rather than the view, so ready() can tell when
                                 // another tab has become active.
                                 document_ = view->id;
                                 ctx.dialogs().open(Dialog{DialogKind::Revert});
                               },
                               nullptr});
}

bool RevertDialog::ready(const Ctx& ctx) const {
  const DocView* view = ctx.tabs().active_view();
  // The order matters: document_ and view are tested before they are dereferenced.
  return document_ && view && view->id == *document_ && ctx.engine().document(*document_);
}

Answer RevertDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const engine::Document* document = active_document(ctx);
  // An absent document gives an empty name rather than a null dereference.
  const std::string name = document ? document->name() : std::string();
  const float left = ImGui::GetCursorPosX();
  ImGui::Dummy(ImVec2(ui_scale::px(kContentWidth), 0));
  dialog_heading(widgets, "Revert");
  // The wrap position is measured from the window's left edge, hence left is added. It must be
  // popped again, or later text would wrap there too.
  ImGui::PushTextWrapPos(left + ui_scale::px(kContentWidth));
  widgets.label(i18n::fill(i18n::tr("Revert to the previously saved version of \u201c{name}\u201d? Changes since "
                                    "then can't be undone afterwards."),
                           {{"name", name}}));
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(i18n::tr("Revert"), left + ui_scale::px(kContentWidth), ctx.palette());
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void RevertDialog::confirmed(Ctx& ctx) {
  // Uses the id stored at opening, not the active view, and clears it so that one opening leads to
  // at most one revert.
  const std::optional<engine::DocumentId> document = std::exchange(document_, std::nullopt);
  if (!document) return;
  // The view follows the engine's new revision as it does after an undo.
  if (auto reverted = ctx.engine().revert(*document); !reverted.ok()) {
    // On failure the engine's message is shown and the views keep their picked pages.
    return ctx.notices().show(reverted.error().message());
  }
  // The picked pages may be other pages, or none, in the saved version.
  for (DocView& view : ctx.tabs().views()) {
    // Goes through all the views, not just the active one, and touches only those on the reverted
    // document.
    if (view.id == *document) organise::let_go_of_pages(organise_of(view));
  }
  ctx.notices().show(std::string(i18n::tr("Reverted to the last saved version")));
}

}  // namespace vl::desktop
