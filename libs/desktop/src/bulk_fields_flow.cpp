// Shared Field Properties for the fields the form tool picked: opened from
// its field menu, OK changes every field in one undo step.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "desktop/app.hpp"
#include "desktop/bulk_fields/bulk_fields_ui.hpp"
#include "desktop/i18n.hpp"
#include "state_dialog.hpp"

namespace vl::desktop {

// Names are kept in the order of their first appearance, so "a, b, a" becomes "a, b". Without an
// active view or its document nothing opens and no notice is set.
void App::open_bulk_field_properties(const std::vector<std::string>& names) {
  DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  if (!document) return;
  std::vector<std::string> distinct;
  for (const std::string& name : names) {
    if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) distinct.push_back(name);
  }
  auto state = bulk_fields::from_selection(*document, distinct);
  // A selection that yields no state ends here with a notice, leaving any earlier bulk_fields_ as
  // it was.
  if (!state.ok()) {
    set_notice(state.error());
    return;
  }
  bulk_fields_ = std::move(state.value());
  dialogs_.open(Dialog{DialogKind::BulkFieldProps});
}

// Requires bulk_fields_ to hold a state, since it is dereferenced unchecked. The failure paths
// return before the reset, so the dialog stays open with the user's entries and the message in
// state.error.
void App::apply_bulk_field_properties() {
  bulk_fields::BulkFieldState& state = *bulk_fields_;
  const auto fail = [&state](std::string_view message) { state.error = std::string(i18n::tr(message)); };
  // The active index is checked against the tab count before it is used. The id comparison then
  // stops edits made for one document when another tab has become active.
  if (!tabs_.active() || *tabs_.active() >= tabs_.views().size() || tabs_.views()[*tabs_.active()].id != state.doc_id) {
    return fail("The document changed while you were editing field properties.");
  }
  const engine::Document* document = engine_.document(state.doc_id);
  if (!document) return fail("The document is no longer open.");
  auto edits = bulk_fields::build_edits(*document, state);
  if (!edits.ok()) {
    state.error = edits.error();
    return;
  }
  // With no edits the engine is not called, so pressing OK on an unchanged form just closes the
  // dialog and adds no undo step.
  if (!edits.value().empty()) {
    const std::string label(i18n::tr("Change field properties"));
    if (auto applied = engine_.apply(state.doc_id, engine::Batch{label, std::move(edits.value())}); !applied.ok()) {
      state.error = applied.error().message();
      if (state.error->empty()) state.error = std::string(i18n::tr("The field properties could not be changed."));
      return;
    }
  }
  // The local state refers into bulk_fields_, so it must not be touched after this reset.
  bulk_fields_.reset();
  dialogs_.close();
}

void App::draw_bulk_fields_dialog() {
  draw_state_dialog(
      dialogs_, DialogKind::BulkFieldProps, "Shared Field Properties##dialog", bulk_fields_,
      [&](bulk_fields::BulkFieldState& state) {
        return bulk_fields::show(widgets_, state, theme::palette(dark_in_effect()));
      },
      [&] { apply_bulk_field_properties(); });
}

}  // namespace vl::desktop
