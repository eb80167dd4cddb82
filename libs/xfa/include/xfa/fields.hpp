// The AcroForm fields of an XFA form and its data kept in step: the values
// the data gives the fields when a document is opened, and the fields'
// values written back into the datasets packet after they were filled.
// A field finds its data by its VLSom path, else by its full name.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "forms/field.hpp"
#include "forms/field_value.hpp"
#include "xfa/error.hpp"
#include "xfa/model.hpp"
#include "xfa/write.hpp"

namespace vl::xfa::data {

struct FieldDataValue {
  std::string name;  // the field's full name
  std::variant<forms::field_values::Text, forms::field_values::Check, forms::field_values::Radio> value;
  bool operator==(const FieldDataValue&) const = default;
};

// The values the data holds for the fields, in field order; fields whose
// path leads nowhere get none, choice fields their choices as lines. Never
// fails: packets or data that do not read give none at all.
std::vector<FieldDataValue> acroform_values(const cos::Document& document, const std::vector<forms::Field>& fields);

// The field dictionary's VLSom text, else the field's full name.
std::string field_som_name(const cos::Document& document, const forms::Field& field);

struct CheckboxValues {
  std::string on = "1";
  std::string off;
};
// The field's VLItems texts: (on, off), "1" and empty when missing.
CheckboxValues checkbox_export_values(const cos::Document& document, const forms::Field& field);

// One item per text, check-box, radio and choice field (choices as lines):
// dates typed by the field's date picture stored as ISO dates when they
// read as one.
std::vector<WriteItem> collect_field_items(const cos::Document& document, const std::vector<forms::Field>& fields,
                                           const model::Subform* root);
// The fields' values written into the datasets packet as one group; without
// a root the document's template gives it (or no form model is used).
base::Result<WriteOutcome, Error> write_field_values(cos::Document& document, const model::Subform* root,
                                                     const std::vector<forms::Field>& fields,
                                                     std::optional<cos::ObjectId> remembered);

}  // namespace vl::xfa::data
