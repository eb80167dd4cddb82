// Catalogue entries of the tools that carry form data and comments to and
// from files.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Describes the tools that move form data and comments between documents and files. Export and
// import work on an open document named by doc, while the merge tool reads a list of files and
// needs no open document. Every file argument is a plain string, so the schemas do not check
// extensions or contents.
Json string_type() { return {{"type", "string"}}; }

}  // namespace

// The extension of path picks the format and what picks the data; leaving what out means all.
Tool doc_export_data_record() {
  return ToolDraft("doc_export_data", "Export comments or form data",
                   "Write comments and/or form data to path; the extension picks the format: .xfdf or .fdf (comments "
                   "and/or fields), .xml, .csv or .txt (form data). what: all (default), comments, fields.")
      .destructive()
      .with_schema(object_schema({{"overwrite", overwrite_property()},
                                  {"doc", doc_property()},
                                  {"path", string_type()},
                                  {"what", {{"type", "string"}, {"enum", {"all", "comments", "fields"}}}}},
                                 {"doc", "path"}));
}

// No overwrite argument and no destructive flag here: path is read, and the change to the document
// is undoable.
Tool doc_import_data_record() {
  return ToolDraft("doc_import_data", "Import comments or form data",
                   "Import comments and/or field values from an XFDF, FDF, XML, CSV or tab-delimited text file "
                   "(detected from its content). Comments with the same name are replaced; values go through the "
                   "form's formats and validation, then the form's calculations run once, its calculate scripts "
                   "included. Returns filled_fields (the values the file set), calculated_fields (the fields the "
                   "calculations changed), refused_fields when the form refused values, and warnings naming "
                   "calculations that stopped. Undoable.")
      .with_schema(object_schema({{"doc", doc_property()}, {"path", string_type()}}, {"doc", "path"}));
}

// The destructive flag and overwrite concern the output at path, not the inputs in paths. Columns
// are the union of field names: files with fields A and B, B alone, and C give three columns and
// three file rows. At least one input is required, and kMaxPathsPerCall caps the list.
Tool form_merge_data_record() {
  return ToolDraft("form_merge_data", "Merge data files into spreadsheet",
                   "Collect the field values of form data files (FDF, XFDF) or filled-in PDF forms into one CSV file "
                   "at path (an .xlsx path gets a spreadsheet): a column per field name, a row per file. Returns the "
                   "row and column counts.")
      .command("form.merge_data")
      .destructive()
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()},
           {"paths",
            {{"type", "array"}, {"maxItems", kMaxPathsPerCall}, {"items", {{"type", "string"}}}, {"minItems", 1}}},
           {"path", string_type()}},
          {"paths", "path"}));
}

}  // namespace vl::automation::tools
