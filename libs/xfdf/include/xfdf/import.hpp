// Reading form data and comments into a document, and field values out of
// a data file or a filled form. The kind of file is found from its content,
// never from its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/scripting.hpp"
#include "xfdf/error.hpp"

namespace vl::xfdf {

// A full field name and its values, in the order of the file; a name may
// come more than once.
struct FieldEntry {
  std::string name;
  std::vector<std::string> values;
  bool operator==(const FieldEntry&) const = default;
};
using FieldValues = std::vector<FieldEntry>;

struct ImportSummary {
  // Fields whose new value the form refused.
  std::vector<std::string> failed_fields;
  std::uint64_t comments_added = 0;
  // Values the file set, a name given twice counted twice.
  std::uint64_t fields_set = 0;
  // Fields the calculation after the last value changed, in calculation
  // order: what the file set is not among them unless a calculation
  // changed it again.
  std::vector<std::string> calculated_fields;
  bool operator==(const ImportSummary&) const = default;
};

// Imports FDF, XFDF, form-data XML, CSV or tab-separated text into the
// document, from at most kMaxDataMiB of data. On any error the document is
// left as it was; NothingMatches when nothing was set, added or refused;
// TooManyEntries, rather than a part of it, for a file with more field
// values or comments than one import takes. The values are stored as the
// file gives them (formats and ranges checked, no entry scripts), then the
// form is calculated once with the runner, calculate scripts included.
base::Result<ImportSummary, Error> import_data(cos::Document& document, base::ByteSpan bytes,
                                               forms::scripting::ScriptRunner& runner);
// The same, calculating without scripts.
base::Result<ImportSummary, Error> import_data(cos::Document& document, base::ByteSpan bytes);

// The field values of an FDF, an XFDF or a PDF file (a PDF when "%PDF-"
// starts within the first 1,024 bytes); TooManyEntries as above.
base::Result<FieldValues, Error> read_field_values(base::ByteSpan bytes);

}  // namespace vl::xfdf
