// The engine's side of document JavaScript: what a script sees of the
// document and its fields, and the field-script runner the forms library
// calls when a fill fires keystroke, validate, format and calculate events.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cos/document.hpp"
#include "engine/edit_context.hpp"
#include "forms/field.hpp"
#include "forms/scripting.hpp"
#include "js/document_snapshot.hpp"
#include "js/field_snapshot.hpp"
#include "js/outcome.hpp"

namespace vl::engine::detail {

// The host's type code of a field kind.
std::uint8_t field_type_code(forms::FieldKind kind);
// The display code scripts see, from the annotation flags of the field's
// first widget: 1 hidden, else 3 not viewed, else 0 visible when printed,
// else 2 not printed. A field without widgets reads as visible.
std::int32_t field_display(const forms::Field& field);
::vl::js::FieldSnapshot script_field(const forms::Field& field);
std::vector<::vl::js::FieldSnapshot> script_fields(const std::vector<forms::Field>& fields);
// The document information entries scripts see as `info`.
std::vector<std::pair<std::string, std::string>> document_info(const cos::Document& document);

// What a run changed in the fields it was given: values and flags that
// differ after the run.
std::vector<forms::scripting::FieldChange> field_changes(const std::vector<::vl::js::FieldSnapshot>& before,
                                                         const std::vector<::vl::js::FieldSnapshot>& changed);

// Field scripts run in the JavaScript host; a script that fails or is
// refused leaves the value as proposed, accepted, with no other changes,
// and adds one warning ("the calculation of Text6 stopped: …").
class JavaScriptRunner final : public forms::scripting::ScriptRunner {
 public:
  JavaScriptRunner(::vl::js::DocumentSnapshot document, std::vector<std::string> document_scripts,
                   std::vector<std::string>& warnings)
      : document_(std::move(document)), document_scripts_(std::move(document_scripts)), warnings_(warnings) {}
  forms::scripting::ScriptOutcome run(forms::scripting::FieldEvent event, std::string_view script,
                                      const forms::Field& field, std::string_view value,
                                      const std::vector<forms::Field>& fields) override;

 private:
  ::vl::js::DocumentSnapshot document_;
  // Read once per edit: every field event evaluates them first.
  std::vector<std::string> document_scripts_;
  std::vector<std::string>& warnings_;
};

// "the calculation of Text6 stopped: {error}", and the like for the
// keystroke, validate and format scripts.
std::string script_failure(forms::scripting::FieldEvent event, std::string_view field, std::string_view error);

// The document-level scripts run as the document opens, the one run in
// which they act (later runs take only their definitions); none when the
// document has none. What they change or ask for then is not applied: the
// document opens as it is stored.
std::optional<::vl::js::ScriptOutcome> run_opening_scripts(const cos::Document& document, std::string_view file_name,
                                                           std::uint64_t page_count);

// The runner of one edit's field scripts: the JavaScript host when the
// switch is on, none otherwise. Its warnings join the context's script
// errors.
std::unique_ptr<forms::scripting::ScriptRunner> field_script_runner(const cos::Document& document,
                                                                    EditContext& context);

}  // namespace vl::engine::detail
