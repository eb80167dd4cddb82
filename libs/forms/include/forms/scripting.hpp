// The script step of filling in fields: the runner interface through which
// field scripts run (the engine plugs its JavaScript host in; NoScripts runs
// nothing), the keystroke, validate and format events, and the changes a
// script made to other fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"

namespace vl::forms::scripting {

enum class FieldEvent { Keystroke = 0, Validate = 1, Calculate = 2, Format = 3 };
// "Keystroke", "Validate", "Calculate", "Format".
const char* event_label(FieldEvent event);

// One change a script made to a field.
struct FieldChange {
  std::string name;
  std::optional<std::vector<std::string>> value;
  std::optional<std::uint8_t> display;  // 0 visible, 1 hidden, 2 not printed, 3 not viewed
  std::optional<bool> read_only;
  std::optional<bool> required;
  // Colours as the script gave them: "T" (none), "G" g, "RGB" r g b or
  // "CMYK" c m y k.
  std::optional<std::vector<std::string>> text_colour;
  std::optional<std::vector<std::string>> fill_colour;
  bool operator==(const FieldChange&) const = default;
};

// A field's colours as scripts see them, in the form a change carries: the
// colour operator of its /DA and its first widget's /MK /BG; none when it
// has no such colour.
std::optional<std::vector<std::string>> script_text_colour(const Field& field);
std::optional<std::vector<std::string>> script_fill_colour(const Field& field);

struct ScriptOutcome {
  std::string value;
  std::vector<FieldChange> changes;
  std::optional<std::string> message;
  bool accepted = true;
};

// Runs one field script. A runner that cannot run a script gives the value
// back unchanged, accepted, with no changes and no message.
class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;
  virtual ScriptOutcome run(FieldEvent event, std::string_view script, const Field& field, std::string_view value,
                            const std::vector<Field>& fields) = 0;
};

// Runs nothing: every value is accepted as given.
class NoScripts final : public ScriptRunner {
 public:
  ScriptOutcome run(FieldEvent event, std::string_view script, const Field& field, std::string_view value,
                    const std::vector<Field>& fields) override;
};

// The runner's outcome; a runner that throws counts as one that could not
// run the script.
ScriptOutcome run_script(ScriptRunner& runner, FieldEvent event, std::string_view script, const Field& field,
                         std::string_view value, const std::vector<Field>& fields);

// The keystroke and then the validate script of a field on an entered
// text: the final text, or the refusal.
base::Result<std::string, Error> run_entry_scripts(cos::Document& document, const Field& field, std::string_view text,
                                                   ScriptRunner& runner);
// The format script's display text of a value; none without one.
std::optional<std::string> format_display_text(const cos::Document& document, const Field& field,
                                               std::string_view value, ScriptRunner& runner);

// Applies a script's changes: values (never of the field named excluded),
// the read-only and required flags, the widgets' display and the colours.
// Changes of fields that do not exist are ignored; what a field cannot
// take (a value for a button, a colour that is none) is named in the
// document's warnings.
base::Status<Error> apply_field_changes(cos::Document& document, const std::vector<FieldChange>& changes,
                                        std::string_view excluded);
// The changes of a script run outside any field event, then a
// recalculation with the runner.
base::Status<Error> apply_script_changes(cos::Document& document, const std::vector<FieldChange>& changes,
                                         ScriptRunner& runner);

}  // namespace vl::forms::scripting
