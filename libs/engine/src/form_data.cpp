/*
 * Writes an open document's form data out in a chosen format, and gathers field values from
 * several data files into one table. The export looks the document up in the engine and hands its
 * parsed form to the xfdf writers. The report gains one row for each file that FormDataReport::add
 * reads, and its CSV and XLSX writers render the rows added so far. report_to_csv runs that whole
 * path in one call.
 */
#include "engine/form_data.hpp"

#include <exception>
#include <memory>
#include <unordered_set>

#include "base/read_only_bytes.hpp"
#include "office/xlsx.hpp"
#include "xfdf/csv.hpp"
#include "xfdf/export.hpp"
#include "xfdf/import.hpp"

namespace vl::engine {

// An exception thrown by a writer is caught here and becomes WriteFailed, so callers handle one
// kind of error.
base::Result<FileBytes, EngineError> export_form_data(const Engine& engine, DocumentId id, FormDataFormat format,
                                                      bool include_comments, bool include_fields) {
  const Document* session = engine.document(id);
  if (session == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  VL_TRY(const cos::Document* document, engine.parsed_document(id));
  try {
    switch (format) {
      case FormDataFormat::Xfdf:
        return std::make_shared<const base::ReadOnlyBytes>(
            base::to_vec(xfdf::export_xfdf(*document, include_comments, include_fields, session->name())));
      case FormDataFormat::Fdf:
        return std::make_shared<const base::ReadOnlyBytes>(
            xfdf::export_fdf(*document, include_comments, include_fields, session->name()));
      // The remaining formats go through a plain cast, so FormDataFormat and xfdf::ExportFormat
      // must keep the same numeric values for them.
      default:
        return std::make_shared<const base::ReadOnlyBytes>(
            base::to_vec(xfdf::export_field_table(*document, static_cast<xfdf::ExportFormat>(format))));
    }
  } catch (const std::exception& e) {
    return base::err(EngineError(EngineError::WriteFailed{e.what()}));
  }
}

// An extension that xfdf doesn't recognise falls back to Xfdf. The cast back relies on the same
// matching values as the export.
FormDataFormat form_data_format(std::string_view extension) {
  const std::optional<xfdf::ExportFormat> format = xfdf::format_from_extension(extension);
  return format ? static_cast<FormDataFormat>(*format) : FormDataFormat::Xfdf;
}

// The row is added only after the whole file was read, so a failed file leaves the report as it
// was. The error starts with the file's name.
base::Status<std::string> FormDataReport::add(std::string_view name, base::ByteSpan bytes) {
  auto values = xfdf::read_field_values(bytes);
  if (!values.ok()) return base::err(std::string(name) + ": " + values.error().fmt());
  xfdf::csv::TableRow row;
  row.reserve(values->size());
  for (xfdf::FieldEntry& entry : *values) row.emplace_back(std::move(entry.name), std::move(entry.values));
  rows_.push_back(std::move(row));
  return base::ok_status<std::string>();
}

// Counts distinct names: rows with A, B and B, C give 3. The views point into rows_, which stays
// unchanged meanwhile.
std::size_t FormDataReport::columns() const {
  std::unordered_set<std::string_view> names;
  for (const auto& row : rows_) {
    for (const auto& cell : row) names.insert(cell.first);
  }
  return names.size();
}

std::string FormDataReport::csv() const { return xfdf::csv::write_table(rows_); }

base::Result<base::ByteVec, std::string> FormDataReport::xlsx() const {
  return office::table_to_xlsx(xfdf::csv::table_cells(rows_));
}

// The first file that fails ends the run with its error. A file without bytes is read as empty
// input.
base::Result<std::string, std::string> report_to_csv(std::span<const DocumentInput> files) {
  FormDataReport report;
  for (const DocumentInput& file : files) {
    VL_CHECK(report.add(file.name, file.bytes ? base::ByteSpan(*file.bytes) : base::ByteSpan()));
  }
  return report.csv();
}

}  // namespace vl::engine
