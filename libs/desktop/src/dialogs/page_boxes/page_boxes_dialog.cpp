/*
 * Connects the page box rules and their drawing to the active document. Opening, by command or
 * request, forgets which page the margins came from, so the first body call loads them afresh
 * while box, unit and page choice stay as last used. Each body call reloads if needed and then
 * draws, and confirmed hands the state to the edits as a single edit.
 */
#include "page_boxes_dialog.hpp"

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/requests/dialogs.hpp"
#include "page_boxes_ui.hpp"

namespace vl::desktop {
namespace {

// The active document when its pages may change.
const engine::Document* changeable(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  return document && document->can_change_pages() ? document : nullptr;
}

}  // namespace

void PageBoxesDialog::attach(CommandTable& commands, Requests& requests) {
  const auto open = [this](Ctx& ctx) {
    state_.loaded_for.reset();
    ctx.dialogs().open(Dialog{DialogKind::PageBoxes});
  };
  commands.add("page.boxes", {open, nullptr});
  requests.answer<OpenPageBoxes>([open](Ctx& ctx, OpenPageBoxes) { open(ctx); });
}

bool PageBoxesDialog::ready(const Ctx& ctx) const { return changeable(ctx) != nullptr; }

Answer PageBoxesDialog::body(Ctx& ctx) {
  // Dereferenced unchecked, here and for the view below, so body may run only while ready holds.
  const engine::Document& document = *changeable(ctx);
  const std::uint64_t current = ctx.tabs().active_view()->canvas.current_page;
  const std::optional<std::vector<organize::boxes::PageBoxes>> boxes = document.page_boxes();
  // Points into the local boxes above, so it must not outlive this call. Null when the boxes
  // cannot be had or the current page is past their end; the dialog is then drawn without a
  // preview.
  const organize::boxes::PageBoxes* page = boxes && current < boxes->size() ? &(*boxes)[current] : nullptr;
  pageboxes::reload(state_, current, page);
  const Widgets::ClosingButtons pressed = pageboxes::dialog_frame(ctx.widgets(), state_, page ? &page->media : nullptr,
                                                                  ctx.palette(), current, document.view().pages.size());
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void PageBoxesDialog::confirmed(Ctx& ctx) {
  const engine::Document* document = changeable(ctx);
  // Checked again rather than assumed: without a changeable document, confirming applies nothing.
  if (!document) return;
  const DocView& view = *ctx.tabs().active_view();
  ctx.edits().apply(view.id, pageboxes::build_edit(state_, view.canvas.current_page, document->view().pages.size()));
  // The next opening starts from what the document now holds.
  state_.loaded_for.reset();
}

}  // namespace vl::desktop
