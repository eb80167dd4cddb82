// doc_export_office: an open document written as a word-processing, web,
// rich-text, spreadsheet or presentation file, or as PostScript or EPS,
// chosen by the path's extension alone.
#include "office_export_tool.hpp"

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "engine/exporting.hpp"
#include "engine/office_export.hpp"
#include "output_files.hpp"

namespace vl::automation {

// Exports an open document to a single file whose extension picks the converter. PostScript and
// EPS go through one exporter and the office formats through another; both leave their result in
// the same byte buffer, which is written at the end. A failed conversion therefore returns before
// write_output_file is called. The path is settled first, and an unsupported extension is refused
// before the document is looked up.
JsonResult doc_export_office(Session& session, const Json& args) {
  VL_TRY(const std::string_view path_text, args::req_str(args, "path"));
  VL_TRY(const std::filesystem::path path, new_output_path(session, args, path_text));
  std::string extension = base::utf8::lossy(path.extension().string());
  if (!extension.empty()) extension.erase(0, 1);  // the dot
  const std::string lower = base::ascii_lower(extension);
  base::ByteVec bytes;
  std::string format;
  if (lower == "ps" || lower == "eps") {
    VL_TRY(const engine::Document* document, session.doc_arg(args));
    engine::exporting::ExportSource source = engine::exporting::ExportSource::from_document(*document);
    // Both formats share this call and differ only in the second argument: EPS passes 0,
    // PostScript passes no value.
    auto made = engine::exporting::postscript(source, lower == "eps" ? std::optional<std::uint64_t>(0) : std::nullopt,
                                              session.progress());
    if (!made.ok()) return base::err(ToolError::msg(made.error()));
    bytes = std::move(made).value();
    // Reports the extension as the caller typed it, so a path ending in ".PS" gives the format
    // "PS".
    format = extension;
  } else {
    const std::optional<engine::exporting::OfficeFormat> office = engine::exporting::office_format(extension);
    if (!office) {
      return base::err(ToolError::msg("unsupported extension " + automation::quoted(std::string_view(extension)) +
                                      " (docx, html, rtf, xlsx, pptx, ps or eps)"));
    }
    VL_TRY(const engine::Document* document, session.doc_arg(args));
    auto made = engine::exporting::export_office(*document, *office, session.progress());
    if (!made.ok()) return base::err(ToolError::msg(made.error()));
    bytes = std::move(made).value();
    // Here the name comes from the chosen format, not from the path.
    format = engine::exporting::office_format_name(*office);
  }
  VL_CHECK(write_output_file(session, path, bytes));
  return Json{{"bytes", bytes.size()}, {"format", format}, {"path", path.string()}};
}

}  // namespace vl::automation
