#include "forms/scripting.hpp"

namespace vl::forms::scripting {

const char* event_label(FieldEvent event) {
  switch (event) {
    case FieldEvent::Keystroke: return "Keystroke";
    case FieldEvent::Validate: return "Validate";
    case FieldEvent::Calculate: return "Calculate";
    case FieldEvent::Format: return "Format";
  }
  return "Keystroke";
}

ScriptOutcome NoScripts::run(FieldEvent, std::string_view, const Field&, std::string_view value,
                             const std::vector<Field>&) {
  return ScriptOutcome{std::string(value), {}, std::nullopt, true};
}

ScriptOutcome run_script(ScriptRunner& runner, FieldEvent event, std::string_view script, const Field& field,
                         std::string_view value, const std::vector<Field>& fields) {
  try {
    return runner.run(event, script, field, value, fields);
  } catch (...) {
    // The runner is the engine's script host; a failure there must not
    // leave a fill half done.
    return ScriptOutcome{std::string(value), {}, std::nullopt, true};
  }
}

}  // namespace vl::forms::scripting
