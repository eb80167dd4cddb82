// Form data and comments between a document and files: export, import, and
// the spreadsheet of many filled files.
#include <filesystem>

#include "automation/args.hpp"
#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "engine/form_data.hpp"
#include "form_field_records.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {

namespace fs = std::filesystem;

namespace {

// Files a tool reads for their form data; larger ones are refused before
// they are read.
inline constexpr std::size_t kMaxMergePaths = 10'000;

// Picks the format by the file ending alone, compared in lower case, so "Claims.XFDF" gives Xfdf.
// A path with no ending and one with an unknown ending both give nothing, and the caller turns
// that into its refusal.
std::optional<engine::FormDataFormat> format_of(const fs::path& path) {
  const std::string extension = base::ascii_lower(path.extension().string());
  if (extension.empty()) return std::nullopt;
  if (extension == ".xfdf") return engine::FormDataFormat::Xfdf;
  if (extension == ".fdf") return engine::FormDataFormat::Fdf;
  if (extension == ".xml") return engine::FormDataFormat::Xml;
  if (extension == ".csv") return engine::FormDataFormat::Csv;
  if (extension == ".txt" || extension == ".tab" || extension == ".tsv") return engine::FormDataFormat::Text;
  return std::nullopt;
}

}  // namespace

JsonResult doc_export_data(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::string_view path_text, args::req_str(args, "path"));
  VL_TRY(const fs::path path, new_output_path(session, args, path_text));
  const auto format = format_of(path);
  // The message lists the common endings; format_of takes .tab and .tsv as plain text too.
  if (!format) return base::err(ToolError::invalid_argument("the path must end in .xfdf, .fdf, .xml, .csv or .txt"));
  VL_TRY(const auto what_arg, args::opt_str(args, "what"));
  const std::string what(what_arg.value_or("all"));
  if (what != "all" && what != "comments" && what != "fields") {
    return base::err(ToolError::invalid_argument("unknown what " + what + " (all, comments, fields)"));
  }
  // A missing "what" counts as "all", and "all" asks for comments. A call with path "a.csv" and no
  // "what" is therefore refused below, while the same call with what: fields goes through.
  const bool comments = what != "fields";
  const bool carries_comments = *format == engine::FormDataFormat::Xfdf || *format == engine::FormDataFormat::Fdf;
  if (comments && !carries_comments) {
    return base::err(ToolError::invalid_argument(
        "comments travel as .xfdf or .fdf; .xml, .csv and .txt hold form data (use what: fields)"));
  }
  // The two flags ask for comments and for field values: "all" passes true and true, "comments"
  // true and false, "fields" false and true.
  auto bytes = engine::export_form_data(session.engine(), document->id(), *format, comments, what != "comments");
  if (!bytes.ok()) return base::err(ToolError::from_error(bytes.error()));
  VL_CHECK(write_output_file(session, path, **bytes));
  return Json{{"bytes", (*bytes)->size()}, {"path", base::utf8::lossy(path.string())}};
}

JsonResult doc_import_data(Session& session, const Json& args) {
  VL_TRY(const std::string_view path_text, args::req_str(args, "path"));
  VL_TRY(const fs::path path, session.resolve_path(path_text, false));
  // Data files are read whole: regular files of at most 64 MiB.
  VL_TRY(engine::FileBytes bytes, read_picture_file(session, path));
  // The count is taken before the edit and the document is looked up afresh afterwards, so no
  // document pointer is used across apply_edit.
  VL_TRY(const engine::Document* before, session.doc_arg(args));
  const std::size_t comments_before = before->comment_count();
  VL_TRY(Json result,
         session.apply_edit(args, engine::ImportData{base::utf8::lossy(path.filename().string()), std::move(bytes)}));
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  const std::size_t comments_after = after->comment_count();
  // Both counts are unsigned, so a plain subtraction would wrap if the count went down. From 5 to
  // 8 comments reports 3; from 5 to 4 reports 0.
  result["comments"] = comments_after > comments_before ? comments_after - comments_before : 0;
  // What the file set, apart from what the form's calculations changed
  // after it.
  const engine::FormImport imported = after->form_import().value_or(engine::FormImport{});
  // With no import record on the document, a default FormImport supplies these numbers.
  result["filled_fields"] = imported.values_set;
  result["calculated_fields"] = imported.calculated;
  // The key is present only when something was refused, so its absence means there is nothing to
  // list.
  if (!imported.refused.empty()) result["refused_fields"] = imported.refused;
  forms_tools::add_script_warnings(*after, result);
  return result;
}

// Gathers the values of the listed files into one report, in the order given, and writes that
// report as a workbook or as CSV.
JsonResult form_merge_data(Session& session, const Json& args) {
  VL_TRY(const std::vector<std::string> paths, args::req_str_list(args, "paths"));
  if (paths.size() > kMaxMergePaths) {
    return base::err(
        ToolError::invalid_argument("paths may name at most " + std::to_string(kMaxMergePaths) + " files"));
  }
  // One file at a time: its values are kept and its bytes dropped.
  engine::FormDataReport report;
  for (const std::string& entry : paths) {
    VL_TRY(const fs::path path, session.resolve_path(entry, false));
    VL_TRY(const engine::FileBytes bytes, read_picture_file(session, path));
    // The path is passed as the caller wrote it, not in its resolved form.
    auto added = report.add(entry, *bytes);
    // The first file that cannot be added ends the whole merge; at this point no output has been
    // written.
    if (!added.ok()) return base::err(ToolError::msg(std::move(added).error()));
  }
  // The output path is looked at only after the inputs have been read, so a bad input is reported
  // ahead of a bad output path.
  VL_TRY(const std::string_view out_text, args::req_str(args, "path"));
  VL_TRY(const fs::path out, new_output_path(session, args, out_text));
  // Only .xlsx, in any letter case, selects the workbook; any other ending, or none, gets CSV
  // text.
  if (base::ascii_lower(out.extension().string()) == ".xlsx") {
    auto workbook = report.xlsx();
    if (!workbook.ok()) return base::err(ToolError::msg(std::move(workbook).error()));
    VL_CHECK(write_output_file(session, out, *workbook));
  } else {
    const std::string csv = report.csv();
    VL_CHECK(write_output_file(session, out, base::as_bytes(csv)));
  }
  return Json{{"columns", report.columns()}, {"path", base::utf8::lossy(out.string())}, {"rows", report.rows()}};
}

}  // namespace vl::automation
