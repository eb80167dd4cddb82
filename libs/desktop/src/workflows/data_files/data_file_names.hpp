// The names the File menu's exchanges propose, and the file types their
// dialogs list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/pickers.hpp"

namespace vl::desktop::files {

// What exported files are named after: the document's name with every
// trailing ".pdf" removed, then every trailing ".PDF" (Report.pdf.PDF
// gives Report.pdf).
std::string export_base_name(std::string_view display_name);

// The save dialog's types for exported comments (XFDF, FDF) or form data
// (XFDF, FDF, XML, CSV, Text).
std::vector<FileFilter> data_export_filters(bool comments);
// "Comment and form data": every type an import reads.
FileFilter data_import_filter();
// "Form data and PDF forms": the files a spreadsheet is merged from.
FileFilter merge_sources_filter();
// One type named after the extension in upper case ("EPS": eps).
FileFilter extension_filter(std::string_view extension);

// What a finished export says: "Exported to {path}", or for a spreadsheet,
// a presentation and PostScript the note on what such a file holds.
std::string export_notice(std::string_view extension, std::string_view path);

}  // namespace vl::desktop::files
