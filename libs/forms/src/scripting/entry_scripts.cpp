/*
 * Runs the scripts a field has for an entered text: keystroke first, then validate, each given the
 * value the one before it returned. Changes the scripts ask for on the way are written to the
 * document at once, and a refusal ends the run with an error. Formatting is separate and leaves
 * the document alone.
 */
#include "forms/read_fields.hpp"
#include "forms/scripting.hpp"

namespace vl::forms::scripting {

base::Result<std::string, Error> run_entry_scripts(cos::Document& document, const Field& field, std::string_view text,
                                                   ScriptRunner& runner) {
  struct Step {
    FieldEvent event;
    const std::optional<std::string>& script;
    const char* default_message;
  };
  const Step steps[] = {
      {FieldEvent::Keystroke, field.scripts.keystroke_script,
       "The value entered does not match the format of the field"},
      {FieldEvent::Validate, field.scripts.validate_script, "The value entered is not valid for the field"},
  };
  std::string current(text);
  for (const Step& step : steps) {
    if (!step.script) continue;
    // Read again for each step, since the changes of the keystroke script may have altered what
    // the validate script sees.
    const std::vector<Field> fields = read_fields(document);
    ScriptOutcome outcome = run_script(runner, step.event, *step.script, field, current, fields);
    // Applied before the verdict is looked at, so a refusing script's changes stay. The field's
    // own name is excluded because its value is still being decided here.
    VL_CHECK(apply_field_changes(document, outcome.changes, field.name));
    if (!outcome.accepted) {
      return base::err(
          Error::invalid(outcome.message.value_or(std::string(step.default_message) + " [ " + field.name + " ]")));
    }
    current = std::move(outcome.value);
  }
  return current;
}

std::optional<std::string> format_display_text(const cos::Document& document, const Field& field,
                                               std::string_view value, ScriptRunner& runner) {
  // None means the field has no format script, which differs from a script that returned an empty
  // text.
  if (!field.scripts.format_script) return std::nullopt;
  const std::vector<Field> fields = read_fields(document);
  return run_script(runner, FieldEvent::Format, *field.scripts.format_script, field, value, fields).value;
}

}  // namespace vl::forms::scripting
