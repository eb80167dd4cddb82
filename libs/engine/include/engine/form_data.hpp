// Form data and comments written out of a session, and the field values of
// several filled files gathered into one spreadsheet table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "engine/engine.hpp"
#include "engine/error.hpp"
#include "engine/file_bytes.hpp"
#include "engine/new_documents.hpp"

namespace vl::engine {

// 0 XFDF, 1 FDF, 2 form-data XML, 3 CSV, any other code tab-separated text.
enum class FormDataFormat : std::uint8_t { Xfdf = 0, Fdf = 1, Xml = 2, Csv = 3, Text = 4 };

// The format a data file's extension (without its dot, any ASCII case)
// names: xfdf, fdf, xml, csv, txt, tab or tsv; any other is XFDF.
FormDataFormat form_data_format(std::string_view extension);

// The session's comments and/or field values in the format; the session's
// display name is the file reference of XFDF and FDF. Changes nothing.
base::Result<FileBytes, EngineError> export_form_data(const Engine& engine, DocumentId id, FormDataFormat format,
                                                      bool include_comments, bool include_fields);

// Rows of field values, one per file, added one file at a time so that a
// caller reading many files holds the bytes of one at a time.
class FormDataReport {
 public:
  // The values of an FDF, XFDF or filled PDF file; "{name}: {error}" when
  // it holds no form data.
  base::Status<std::string> add(std::string_view name, base::ByteSpan bytes);
  std::size_t rows() const { return rows_.size(); }
  // The number of distinct field names, the table's columns.
  std::size_t columns() const;
  // The CSV text: a header of every field name in order of first
  // appearance, then one line per file.
  std::string csv() const;
  // The same table as a spreadsheet of one worksheet, or the writer's
  // refusal.
  base::Result<base::ByteVec, std::string> xlsx() const;

 private:
  std::vector<std::vector<std::pair<std::string, std::vector<std::string>>>> rows_;
};

// The table of the files' values, or the first unreadable file's
// "{name}: {error}".
base::Result<std::string, std::string> report_to_csv(std::span<const DocumentInput> files);

}  // namespace vl::engine
