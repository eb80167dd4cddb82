// Form fields as the form tools report them, and the property arguments
// read into a field-property change.
#pragma once

#include <nlohmann/json.hpp>

#include "automation/session.hpp"
#include "forms/field.hpp"
#include "forms/field_props.hpp"

namespace vl::automation::forms_tools {

// The field record of form_fields.
nlohmann::json field_record(const engine::Document& document, const forms::Field& field);
// Adds "warnings" naming the field scripts that stopped in the edit just
// applied to the document (a fill, a reset, an import and their
// calculation); the values stand.
void add_script_warnings(const engine::Document& document, nlohmann::json& summary);
// The property arguments of form_set_props for one named field.
ToolRead<forms::FieldProps> read_field_props(const engine::Document& document, const nlohmann::json& args,
                                             const std::string& name);

}  // namespace vl::automation::forms_tools
