// The field values a writer exports, gathered once from the form: terminal
// fields other than push buttons and signatures, with "Off" for a check box
// or radio group that holds no value.
#pragma once

#include <string>
#include <vector>

#include "cos/document.hpp"
#include "forms/field.hpp"

namespace vl::xfdf::detail {

struct ExportedField {
  std::string name;
  forms::FieldKind kind = forms::FieldKind::Text;
  std::vector<std::string> values;
};

std::vector<ExportedField> exported_fields(const cos::Document& document);

// The XFDF field tree of the names split at ".", written without recursion
// (a name may have a million parts).
void write_field_tree(const std::vector<ExportedField>& fields, std::string& out);

}  // namespace vl::xfdf::detail
