// Console and button runs of document JavaScript: the run works on copies;
// what it changed comes back as edits applied together as one undo step.
#include <algorithm>

#include "engine/engine.hpp"
#include "engine/xfa_scripts.hpp"
#include "form_rules.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting/script_edits.hpp"
#include "js/run.hpp"
#include "script_runner.hpp"

namespace vl::engine {

namespace {

// The full names a reset request selects: each named field and the fields
// below it.
std::vector<std::string> selected_fields(const std::vector<forms::Field>& fields,
                                         const std::vector<std::string>& names) {
  std::vector<std::string> selected;
  for (const forms::Field& field : fields) {
    for (const std::string& name : names) {
      if (field.name == name || field.name.starts_with(name + ".")) {
        selected.push_back(field.name);
        break;
      }
    }
  }
  return selected;
}

// What a form script run showed and asked for, as a document script run
// reports it: the first error the form's scripts reported is the run's.
::vl::js::ScriptOutcome host_outcome(const ScriptOutcome& scripts) {
  ::vl::js::ScriptOutcome outcome;
  outcome.messages = scripts.alerts;
  outcome.console_lines = scripts.console;
  outcome.actions = scripts.requests;
  if (!scripts.errors.empty()) outcome.error = scripts.errors.front();
  return outcome;
}

}  // namespace

base::Result<::vl::js::ScriptOutcome, EngineError> Engine::run_javascript(DocumentId id, std::string_view script,
                                                                          const std::optional<std::string>& field) {
  if (!javascript_enabled()) {
    return base::err(
        EngineError(EngineError::Message{"JavaScript is turned off (Preferences \xE2\x96\xB8 JavaScript)"}));
  }
  VL_TRY(Document * session, document_mut(id));
  if (!session->parsed_) {
    return base::err(EngineError(EngineError::NotEditable{session->not_editable_reason_.value_or("")}));
  }
  const cos::Document copy = session->parsed_->document.clone();
  // A button of a laid-out XFA form runs its own click script, one step.
  if (field && session->xfa_scripts_ && xfa::click_target(copy, session->xfa_scripts_->form, *field)) {
    VL_CHECK(apply(id, RunFormScript{*field, "click"}));
    return host_outcome(session->script_outcome());
  }
  detail::install_form_rules();
  const std::vector<forms::Field> fields = forms::read_fields(copy);
  if (field && std::none_of(fields.begin(), fields.end(), [&](const forms::Field& f) { return f.name == *field; })) {
    return base::err(EngineError(EngineError::Message{"there is no field named " + *field}));
  }
  const std::vector<::vl::js::FieldSnapshot> before = detail::script_fields(fields);
  ::vl::js::DocumentSnapshot document;
  document.file_name = session->name();
  document.info = detail::document_info(copy);
  document.page_count = session->view_.pages.size();
  const auto event =
      field ? ::vl::js::EventSpec::field("Mouse Up", *field, "") : ::vl::js::EventSpec::document("Console");
  ::vl::js::ScriptOutcome outcome = ::vl::js::run_document_script(
      script, event, document, before, forms::scripting::document_script_texts(copy), ::vl::js::default_run_limits());

  std::vector<Edit> edits;
  if (auto changes = detail::field_changes(before, outcome.changed_fields); !changes.empty()) {
    edits.emplace_back(RunJavaScript{std::move(changes)});
  }
  for (const ::vl::js::ScriptAction& action : outcome.actions) {
    if (const auto* reset = std::get_if<::vl::js::ResetForm>(&action)) {
      edits.emplace_back(ClearForm{
          reset->fields.empty() ? std::nullopt
                                : std::optional<std::vector<std::string>>(selected_fields(fields, reset->fields))});
    }
  }
  if (!edits.empty()) VL_CHECK(apply(id, Batch{"Run JavaScript", std::move(edits)}));
  // What the run's caps left out goes with the console report.
  outcome.console_lines.insert(outcome.console_lines.end(), outcome.notes.begin(), outcome.notes.end());
  return outcome;
}

}  // namespace vl::engine
