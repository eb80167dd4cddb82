#include "field_props_dialog.hpp"

#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "engine/engine.hpp"
#include "field_props_ui.hpp"

namespace vl::desktop {

void FieldPropsDialog::attach(CommandTable&, Requests& requests) {
  requests.answer<OpenFieldProperties>([this](Ctx& ctx, OpenFieldProperties asked) {
    const DocView* view = ctx.tabs().active_view();
    const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
    if (!document) return;
    auto state = prepare::open_field(*document, asked.name, asked.widget);
    if (!state.ok()) return ctx.notices().show(state.error());
    state_ = std::move(state.value());
    ctx.dialogs().open(Dialog{DialogKind::FieldProps});
  });
}

Answer FieldPropsDialog::body(Ctx& ctx) {
  const Widgets::ClosingButtons pressed = prepare::field_properties_dialog(ctx.widgets(), *state_, ctx.palette());
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void FieldPropsDialog::confirmed(Ctx& ctx) {
  prepare::FieldPropsState& state = *state_;
  // A refusal keeps the dialog open with its message.
  const auto refuse = [&](std::string message) {
    state.error = std::move(message);
    ctx.dialogs().open(Dialog{DialogKind::FieldProps});
  };
  const DocView* view = ctx.tabs().active_view();
  if (!view || view->id != state.doc_id) {
    return refuse(std::string(i18n::tr("The document changed while you were editing field properties.")));
  }
  if (const std::optional<prepare::FieldChanges> changes = state.changes()) {
    if (auto applied = ctx.engine().apply(state.doc_id, prepare::change_edit(state.full_name, *changes));
        !applied.ok()) {
      const std::string message = applied.error().message();
      return refuse(message.empty() ? std::string(i18n::tr("The field properties could not be changed.")) : message);
    }
  }
  state_.reset();
}

void FieldPropsDialog::upkeep(Ctx& ctx) {
  if (!ctx.dialogs().is_open(DialogKind::FieldProps)) state_.reset();
}

}  // namespace vl::desktop
