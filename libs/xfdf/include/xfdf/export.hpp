// Writing a document's comments and field values as XFDF, FDF, form-data
// XML, CSV or tab-separated text. Nothing here changes the document or
// fails: what is missing or of the wrong kind is left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "cos/document.hpp"

namespace vl::xfdf {

enum class ExportFormat : std::uint8_t { Xfdf = 0, Fdf = 1, Xml = 2, Csv = 3, Text = 4 };

// By a file-name extension without its dot, ignoring ASCII case: xfdf,
// fdf, xml, csv, and txt, tab or tsv for tab-separated text.
std::optional<ExportFormat> format_from_extension(std::string_view extension);

// An XFDF document (UTF-8, LF line ends). file_name goes into the closing
// file reference.
std::string export_xfdf(const cos::Document& document, bool include_comments, bool include_fields,
                        std::string_view file_name);

// An FDF 1.2 file. Each comment's dictionary travels almost whole: page and
// parent links, appearances and other streams stay behind.
base::ByteVec export_fdf(const cos::Document& document, bool include_comments, bool include_fields,
                         std::string_view file_name);

// The field values alone: form-data XML for Xml, CSV for Csv, tab-separated
// text for every other format.
std::string export_field_table(const cos::Document& document, ExportFormat format);

// The XML element name of a full field name: every character but letters,
// digits, "-", "." and "_" becomes "_", and a "_" goes in front of a name
// that does not start with a letter or "_".
std::string xml_element_name(std::string_view name);

}  // namespace vl::xfdf
