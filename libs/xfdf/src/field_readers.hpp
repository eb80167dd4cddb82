// Field values read from the kinds of data file; a file with more than
// kMaxFieldEntries entries is refused (TooManyEntries).
#pragma once

#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "xfdf/error.hpp"
#include "xfdf/import.hpp"
#include "xml_tree.hpp"

namespace vl::xfdf::detail {

// Appends the entry, or refuses it as one too many.
base::Status<Error> add_entry(FieldValues& values, FieldEntry entry);

// The /Fields tree of an FDF: levels 0 to kMaxFdfFieldDepth, each object
// read once per walk (a /Kids entry listed twice is walked once).
base::Result<FieldValues, Error> collect_fdf_fields(const cos::Document& fdf, const cos::Object::Array& fields);
// The field elements under an XFDF fields element.
base::Result<FieldValues, Error> collect_xfdf_fields(const xmlNode* fields);
// Form-data XML (text starting with "<"), tab-separated or comma-separated
// text; NotFormData for a table of fewer than two rows.
base::Result<FieldValues, Error> read_field_table(std::string_view text);

// Fills the document's fields, counting into the summary.
void apply_field_values(cos::Document& document, const FieldValues& values, ImportSummary& summary);

}  // namespace vl::xfdf::detail
