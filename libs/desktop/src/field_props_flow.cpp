// The field properties dialog of one field: opened from a double click on
// a widget in the form tool or the field menu's Properties…; OK applies
// what differs from the snapshot as one "Change field properties" edit
// and keeps the dialog open with the message when the change is refused.
#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/prepare/field_props_ui.hpp"
#include "state_dialog.hpp"

namespace vl::desktop {

void App::open_field_properties(const std::string& name, std::uint64_t widget) {
  DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  if (!document) return;
  auto state = prepare::open_field(*document, name, widget);
  if (!state.ok()) {
    set_notice(state.error());
    return;
  }
  field_props_ = std::move(state.value());
  dialogs_.open(Dialog{DialogKind::FieldProps});
}

void App::apply_field_properties() {
  prepare::FieldPropsState& state = *field_props_;
  const auto fail = [&state](std::string_view message) { state.error = std::string(i18n::tr(message)); };
  if (!tabs_.active() || *tabs_.active() >= tabs_.views().size() || tabs_.views()[*tabs_.active()].id != state.doc_id) {
    return fail("The document changed while you were editing field properties.");
  }
  if (const std::optional<prepare::FieldChanges> changes = state.changes()) {
    if (auto applied = engine_.apply(state.doc_id, prepare::change_edit(state.full_name, *changes)); !applied.ok()) {
      state.error = applied.error().message();
      if (state.error->empty()) fail("The field properties could not be changed.");
      return;
    }
  }
  field_props_.reset();
  dialogs_.close();
}

void App::draw_field_props_dialog() {
  draw_state_dialog(
      dialogs_, DialogKind::FieldProps, "Field Properties##dialog", field_props_,
      [&](prepare::FieldPropsState& state) {
        return prepare::field_properties_dialog(widgets_, state, theme::palette(dark_in_effect()));
      },
      [&] { apply_field_properties(); });
}

}  // namespace vl::desktop
