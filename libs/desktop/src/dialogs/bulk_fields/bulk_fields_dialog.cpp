/*
 * Answers a request to edit several form fields at once with a working copy of their shared
 * properties, and turns that copy into one batch of edits on OK. The copy in state_ links the
 * steps: the request handler fills it, body() edits it in place, and confirmed() builds the edits
 * from it and drops it. A refused change stores its message in the copy and opens the dialog
 * again, so the entered values survive.
 */
#include "bulk_fields_dialog.hpp"

#include <algorithm>

#include "bulk_fields_ui.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

void BulkFieldsDialog::attach(CommandTable&, Requests& requests) {
  requests.answer<OpenSharedFieldProperties>([this](Ctx& ctx, OpenSharedFieldProperties asked) {
    const DocView* view = ctx.tabs().active_view();
    const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
    if (!document) return;
    // Repeated names collapse to their first occurrence with the order kept: a, b, a becomes a, b.
    std::vector<std::string> distinct;
    for (const std::string& name : asked.names) {
      if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) distinct.push_back(name);
    }
    auto state = bulk_fields::from_selection(*document, distinct);
    if (!state.ok()) return ctx.notices().show(state.error());
    // Filled before the dialog is opened, because ready() is true only while a copy exists.
    state_ = std::move(state.value());
    ctx.dialogs().open(Dialog{DialogKind::BulkFieldProps});
  });
}

Answer BulkFieldsDialog::body(Ctx& ctx) {
  const Widgets::ClosingButtons pressed = bulk_fields::show(ctx.widgets(), *state_, ctx.palette());
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void BulkFieldsDialog::confirmed(Ctx& ctx) {
  // The working copy went with its dialog (the document closed meanwhile).
  if (!state_) return ctx.notices().show(std::string(i18n::tr("The field properties dialog is no longer open.")));
  bulk_fields::BulkFieldState& state = *state_;
  // A refusal keeps the dialog open with its message.
  const auto refuse = [&](std::string message) {
    state.error = std::move(message);
    ctx.dialogs().open(Dialog{DialogKind::BulkFieldProps});
  };
  const DocView* view = ctx.tabs().active_view();
  // The copy belongs to state.doc_id, so with another tab active the change is refused rather than
  // applied there.
  if (!view || view->id != state.doc_id) {
    return refuse(std::string(i18n::tr("The document changed while you were editing field properties.")));
  }
  const engine::Document* document = ctx.engine().document(state.doc_id);
  if (!document) return refuse(std::string(i18n::tr("The document is no longer open.")));
  auto edits = bulk_fields::build_edits(*document, state);
  if (!edits.ok()) return refuse(edits.error());
  // OK without any resulting edit skips the engine and just ends the dialog.
  if (!edits.value().empty()) {
    const std::string label(i18n::tr("Change field properties"));
    if (auto applied = ctx.engine().apply(state.doc_id, engine::Batch{label, std::move(edits.value())});
        !applied.ok()) {
      const std::string message = applied.error().message();
      return refuse(message.empty() ? std::string(i18n::tr("The field properties could not be changed.")) : message);
    }
  }
  state_.reset();
}

void BulkFieldsDialog::upkeep(Ctx& ctx) {
  if (!ctx.dialogs().is_open(DialogKind::BulkFieldProps)) state_.reset();
}

}  // namespace vl::desktop
