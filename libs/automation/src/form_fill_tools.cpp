// The form tools that change values: filling named fields and resetting
// fields to their defaults. Each call is one engine edit, one undo step.
#include <algorithm>

#include "automation/args.hpp"
#include "automation/limits.hpp"
#include "form_field_records.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

ToolError bad(std::string message) { return ToolError::invalid_argument(std::move(message)); }

// The JSON value as a value for the field, by its kind.
ToolRead<forms::FieldValue> field_value(const forms::Field& field, const Json& value) {
  namespace fv = forms::field_values;
  // Combo and list fields take their text as a Choice; the remaining kinds that get past the
  // check-box and radio branches take it as Text.
  const bool choice = field.kind == forms::FieldKind::Combo || field.kind == forms::FieldKind::List;
  // Built up front because several branches below return the same refusal.
  const ToolError refused =
      bad(field.name +
          ": use a string (text, radio option, choice), true/false (check box) or an array (multi-select "
          "list)");
  if (field.kind == forms::FieldKind::CheckBox) {
    if (value.is_boolean()) return forms::FieldValue(fv::Check{value.get<bool>()});
    // The form library reads the check-box words (yes, off, ...).
    if (value.is_string()) return forms::FieldValue(fv::Text{value.get<std::string>()});
    return base::err(refused);
  }
  if (field.kind == forms::FieldKind::Radio) {
    // Null clears the radio group; it is the only kind for which null is accepted.
    if (value.is_null()) return forms::FieldValue(fv::Radio{std::nullopt});
    if (value.is_string()) return forms::FieldValue(fv::Radio{value.get<std::string>()});
    return base::err(refused);
  }
  if (value.is_boolean()) return forms::FieldValue(fv::Text{value.get<bool>() ? "true" : "false"});
  // The number is written as JSON prints it, so 12 becomes "12" and 1.50 becomes "1.5".
  if (value.is_number()) return forms::FieldValue(fv::Text{value.dump()});
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    if (!choice) return forms::FieldValue(fv::Text{std::move(text)});
    // Empty text clears the selection through a Choice with no entries; a Choice holding "" would
    // instead name an entry.
    if (text.empty()) return forms::FieldValue(fv::Choice{});
    return forms::FieldValue(fv::Choice{{std::move(text)}});
  }
  // One entry that is not text refuses the whole array. An empty array gives an empty Choice, the
  // same as empty text.
  if (value.is_array() && choice) {
    std::vector<std::string> entries;
    for (const Json& item : value) {
      if (!item.is_string()) return base::err(bad(field.name + ": list values must be strings"));
      entries.push_back(item.get<std::string>());
    }
    return forms::FieldValue(fv::Choice{std::move(entries)});
  }
  return base::err(refused);
}

}  // namespace

// Works in two stages: every name and value is checked and converted first, and only then is
// anything applied. One unknown name or unsuitable value among fifty therefore leaves the document
// unchanged.
JsonResult form_fill(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const Json* values = args::get(args, "values");
  if (values == nullptr || !values->is_object())
    return base::err(bad("values must be an object of field name → value"));
  if (values->empty()) return base::err(bad("values is empty"));
  if (values->size() > kMaxFillsPerCall) return base::err(bad("values may name at most 1000 fields"));
  const std::vector<forms::Field> fields = document->fields();
  std::vector<engine::Edit> edits;
  for (const auto& [name, value] : values->items()) {
    const auto field =
        std::find_if(fields.begin(), fields.end(), [&name = name](const forms::Field& f) { return f.name == name; });
    if (field == fields.end())
      return base::err(ToolError::msg("there is no field named " + name + " (see form_fields)"));
    VL_TRY(forms::FieldValue converted, field_value(*field, value));
    edits.push_back(engine::FillField{name, std::move(converted)});
  }
  // The number is kept now because the edits are moved away by the next statement.
  const std::size_t filled = edits.size();
  // A single value goes in as a plain FillField; several are wrapped in a Batch so that they still
  // form one edit.
  JsonResult applied = edits.size() == 1 ? session.apply_edit(args, std::move(edits[0]))
                                         : session.apply_edit(args, engine::Batch{"Fill in form", std::move(edits)});
  VL_TRY(Json summary, std::move(applied));
  summary["filled"] = filled;
  // The document is looked up again because the warnings must come from its state after the edit,
  // not from the pointer fetched before it.
  VL_TRY(const engine::Document* changed, session.doc_arg(args));
  forms_tools::add_script_warnings(*changed, summary);
  return summary;
}

JsonResult form_reset(Session& session, const Json& args) {
  std::optional<std::vector<std::string>> names;
  // The list stays unset when "fields" is missing, and ClearForm receives that difference. The
  // names are not looked up here, unlike in form_fill; they are handed to the edit as given.
  if (args::get(args, "fields") != nullptr) {
    VL_TRY(names, args::req_str_list(args, "fields"));
  }
  VL_TRY(Json summary, session.apply_edit(args, engine::ClearForm{std::move(names)}));
  VL_TRY(const engine::Document* changed, session.doc_arg(args));
  forms_tools::add_script_warnings(*changed, summary);
  return summary;
}

}  // namespace vl::automation
