#include "form_handlers.hpp"

#include "detail/counted.hpp"
#include "engine/picture.hpp"
#include "engine/xfa_scripts.hpp"
#include "forms/author/button_appearance.hpp"
#include "forms/author/create.hpp"
#include "forms/author/props.hpp"
#include "forms/author/structure.hpp"
#include "forms/scripting/script_edits.hpp"
#include "forms/tab_order.hpp"
#include "forms/values.hpp"
#include "js/precheck.hpp"
#include "script_runner.hpp"
#include "xfdf/import.hpp"

namespace vl::engine::detail {

namespace {

template <typename T>
Handled done(base::Result<T, forms::Error> result) {
  if (!result.ok()) return base::err(EngineError(std::move(result).error()));
  return DispatchResult{};
}

// What an import set, as one sentence: "Imported 6 values from data.xfdf".
std::vector<std::string> import_notes(const xfdf::ImportSummary& summary, const std::string& name) {
  std::string what;
  if (summary.fields_set > 0) what = counted(summary.fields_set, "value", "values");
  if (summary.comments_added > 0) {
    what += (what.empty() ? "" : " and ") + counted(summary.comments_added, "comment", "comments");
  }
  std::vector<std::string> notes;
  if (!what.empty()) notes.push_back("Imported " + what + " from " + name);
  if (!summary.failed_fields.empty()) {
    std::string names;
    for (const std::string& field : summary.failed_fields) names += (names.empty() ? "" : ", ") + field;
    notes.push_back("The form refused the values for " + names);
  }
  return notes;
}

}  // namespace

Handled apply_edit(cos::Document& working, const AddField& edit, EditContext&) {
  return done(forms::author::create_field(working, edit.page, edit.rect, edit.field, edit.name));
}

Handled apply_edit(cos::Document& working, const SetFieldProperties& edit, EditContext&) {
  const forms::FieldProps none;
  return done(forms::author::apply_field_props(working, edit.field, edit.properties ? *edit.properties : none));
}

Handled apply_edit(cos::Document& working, const SetFieldImage& edit, EditContext&) {
  VL_TRY(const edit::PlacedArtwork picture, store_image(working, edit.picture_name, edit.picture));
  return done(forms::author::set_field_image(working, edit.field, picture.id, static_cast<std::uint32_t>(picture.width),
                                             static_cast<std::uint32_t>(picture.height)));
}

Handled apply_edit(cos::Document& working, const DuplicateField& edit, EditContext&) {
  auto added = forms::author::duplicate_field(working, edit.field, edit.pages);
  if (!added.ok()) return base::err(EngineError(std::move(added).error()));
  if (*added == 0) return base::err(EngineError(EngineError::Message{edit.field + " is already on those pages"}));
  return DispatchResult{};
}

Handled apply_edit(cos::Document& working, const DeleteField& edit, EditContext&) {
  return done(forms::author::delete_field(working, edit.field));
}

Handled apply_edit(cos::Document& working, const SetTabOrder& edit, EditContext&) {
  return done(forms::set_tab_order(working, edit.pages, edit.order));
}

Handled apply_edit(cos::Document& working, const MoveFieldInTabOrder& edit, EditContext&) {
  // The edit says "later"; the library moves "earlier": the flag turns over.
  return done(forms::move_field_tab(working, edit.field, !edit.later));
}

Handled apply_edit(cos::Document& working, const FillField& edit, EditContext& context) {
  // Field scripts run in the JavaScript host when it is on; the recognised
  // AF formats and calculations run natively either way. Every fill,
  // one of a batch too, recalculates the form as a viewer does after each
  // value: a batch gives what its fills give one at a time.
  const std::unique_ptr<forms::scripting::ScriptRunner> runner = field_script_runner(working, context);
  return done(forms::set_field_value_with(working, edit.field, edit.value, *runner));
}

// A reset ends with the calculation a fill ends with, custom calculate
// scripts included. The cleared values would stay readable in the objects
// an appended update leaves behind: the next save writes the file anew.
Handled apply_edit(cos::Document& working, const ClearForm& edit, EditContext& context) {
  const std::unique_ptr<forms::scripting::ScriptRunner> runner = field_script_runner(working, context);
  auto reset = forms::reset_fields(working, edit.fields, *runner);
  if (!reset.ok()) return base::err(EngineError(std::move(reset).error()));
  return DispatchResult{.full_rewrite = true,
                        .notes = {*reset == 0 ? std::string("Every field already held its default value")
                                              : "Cleared " + counted(*reset, "field", "fields")},
                        .form_import = std::nullopt};
}

Handled apply_edit(cos::Document& working, const ImportData& edit, EditContext& context) {
  const std::unique_ptr<forms::scripting::ScriptRunner> runner = field_script_runner(working, context);
  auto imported = xfdf::import_data(working, *edit.data, *runner);
  if (!imported.ok()) return base::err(EngineError(EngineError::Message{imported.error().fmt()}));
  DispatchResult result;
  result.notes = import_notes(*imported, edit.name);
  result.form_import =
      FormImport{imported->fields_set, std::move(imported->failed_fields), std::move(imported->calculated_fields)};
  return result;
}

Handled apply_edit(cos::Document& working, const RunJavaScript& edit, EditContext& context) {
  const std::unique_ptr<forms::scripting::ScriptRunner> runner = field_script_runner(working, context);
  return done(forms::scripting::apply_script_changes(working, edit.changes, *runner));
}

Handled apply_edit(cos::Document& working, const RunFormScript& edit, EditContext& context) {
  if (!context.xfa_runtime) {
    return base::err(EngineError(EngineError::Message{"this is not a laid-out XFA form, or JavaScript is off"}));
  }
  const std::string som = xfa::som_for_field(working, edit.field).value_or(edit.field);
  xfa::ScriptSession session{context.script_outcome, 0, context.xfa_data_object, false, std::nullopt};
  const auto ran = xfa::run_event(working, context.xfa_runtime->form, som, edit.event, session);
  context.xfa_data_object = session.data_object;
  context.scripts_abandoned = context.scripts_abandoned || session.abandoned;
  if (!ran.ok()) return base::err(EngineError(EngineError::Message{ran.error()}));
  return DispatchResult{};
}

Handled apply_edit(cos::Document& working, const SetDocumentScript& edit, EditContext&) {
  // Every later run evaluates it: refused now, not on each run.
  if (edit.script) {
    if (auto checked = ::vl::js::check_document_script_length(edit.name, *edit.script); !checked.ok()) {
      return base::err(EngineError(EngineError::Message{checked.error()}));
    }
  }
  return done(forms::scripting::set_document_script(working, edit.name, edit.script));
}

// A new or changed calculate script takes effect at once.
Handled apply_edit(cos::Document& working, const SetFieldScript& edit, EditContext& context) {
  VL_CHECK(done(forms::scripting::set_field_script(working, edit.field, edit.event, edit.script)));
  const std::unique_ptr<forms::scripting::ScriptRunner> runner = field_script_runner(working, context);
  return done(forms::run_calculations(working, *runner));
}

}  // namespace vl::engine::detail
