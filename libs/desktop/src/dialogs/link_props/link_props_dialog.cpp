/*
 * Turns a link request into a form over the active document's links and, once confirmed, into one
 * edit. The request handler fills state_ before it opens the window; body and confirmed
 * dereference it unchecked, so ready() has to hold first.
 */
#include "link_props_dialog.hpp"

#include <utility>

#include "annot/links.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/requests/dialogs.hpp"

namespace vl::desktop {

void LinkPropsDialog::attach(CommandTable&, Requests& requests) {
  requests.answer<OpenLinkDialog>([this](Ctx& ctx, OpenLinkDialog asked) {
    const DocView* view = ctx.tabs().active_view();
    const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
    if (!document) return;
    const engine::ParsedDocument* parsed = document->parsed();
    // A document with no parsed form gives an empty list rather than stopping the opening.
    const std::vector<annot::links::LinkInfo> links =
        parsed ? annot::links::list_links(parsed->document) : std::vector<annot::links::LinkInfo>();
    state_ = link_ui::opened_record(links, asked.page, asked.area, asked.existing);
    state_->document = view->id;
    ctx.dialogs().open(Dialog{DialogKind::LinkProps});
  });
}

Answer LinkPropsDialog::body(Ctx& ctx) {
  const engine::Document* document = ctx.engine().document(state_->document);
  // If the document has gone meanwhile, a count of 1 keeps the form drawable.
  const std::uint64_t page_count = document ? document->view().pages.size() : 1;
  const Widgets::ClosingButtons buttons = link_ui::link_dialog(ctx.widgets(), *state_, page_count, ctx.palette());
  return buttons.primary ? Answer::Confirmed : buttons.cancel ? Answer::Cancelled : Answer::Open;
}

void LinkPropsDialog::confirmed(Ctx& ctx) {
  // Read before the exchange below empties state_, after which ready() is false.
  const engine::DocumentId id = state_->document;
  ctx.edits().apply(id, link_ui::link_edit(*std::exchange(state_, std::nullopt)));
}

}  // namespace vl::desktop
