// doc_export_text and doc_export_images: the text of pages into one file,
// and each page drawn into a picture file of a folder.
#include <cmath>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "automation/paths.hpp"
#include "engine/compare_rules.hpp"
#include "engine/exporting.hpp"
#include "handlers.hpp"
#include "output_files.hpp"
#include "page_selection.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
namespace exporting = engine::exporting;

// The display name without its trailing ".pdf"s, then its ".PDF"s.
std::string base_name(const engine::Document& document) {
  std::string name = engine::compare::export_stem(document.name());
  while (name.ends_with(".PDF")) name.resize(name.size() - 4);
  return name;
}

ToolRead<imaging::ImageFormat> image_format(const Json& args) {
  VL_TRY(const auto text, args::opt_str(args, "format"));
  const std::string_view format = text.value_or("png");
  if (format == "png") return imaging::ImageFormat::Png;
  if (format == "jpeg" || format == "jpg") return imaging::ImageFormat::Jpeg;
  if (format == "tiff" || format == "tif") return imaging::ImageFormat::Tiff;
  return base::err(ToolError::invalid_argument("unknown format " + quoted(format) + " (png, jpeg, tiff)"));
}

std::vector<std::uint64_t> page_indices(const std::vector<std::size_t>& pages) { return {pages.begin(), pages.end()}; }

}  // namespace

JsonResult doc_export_text(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::vector<std::size_t> pages, pages_or_all(session, args));
  VL_TRY(const std::string_view path_text, args::req_str(args, "path"));
  VL_TRY(const fs::path path, session.resolve_path(path_text, true));
  exporting::ExportSource source = exporting::ExportSource::from_document(*document);
  auto text = exporting::pages_text(source, page_indices(pages));
  if (!text) return base::err(ToolError::msg(text.error()));
  VL_CHECK(write_output_file(path, base::as_bytes(*text)));
  return Json{{"bytes", text->size()}, {"pages", pages.size()}, {"path", path.string()}};
}

JsonResult doc_export_images(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::vector<std::size_t> pages, pages_or_all(session, args));
  VL_TRY(const std::string_view folder_text, args::req_str(args, "folder"));
  VL_TRY(const fs::path folder, output_folder(session, folder_text));
  VL_TRY(const auto dpi_arg, args::opt_f64(args, "dpi"));
  const double dpi = dpi_arg.value_or(exporting::kDefaultDpi);
  VL_TRY(const auto quality_arg, args::opt_int(args, "quality"));
  const auto quality = static_cast<std::uint8_t>(std::clamp<std::int64_t>(quality_arg.value_or(85), 1, 100));
  VL_TRY(const imaging::ImageFormat format, image_format(args));

  exporting::ExportSource source = exporting::ExportSource::from_document(*document);
  const std::string base = base_name(*document);
  Json files = Json::array();
  Json lower_dpi = Json::array();
  for (const std::size_t page : pages) {
    auto bytes = exporting::page_image(source, page, dpi, format, quality);
    if (!bytes) return base::err(ToolError::msg(bytes.error()));
    const std::string n = std::to_string(page + 1);
    const fs::path path = safe_file_name(folder, base + "_page_" + n + "." + std::string(imaging::extension(format)));
    VL_CHECK(write_output_file(path, *bytes));
    files.push_back(path.string());
    const double allowed = exporting::effective_dpi(source, page, dpi);
    if (allowed < exporting::clamped_dpi(dpi) - 0.5)
      lower_dpi.push_back({{"dpi", static_cast<std::int64_t>(std::floor(allowed))}, {"page", page + 1}});
  }
  Json out{{"count", files.size()}, {"files", std::move(files)}};
  if (!lower_dpi.empty()) out["lower_dpi"] = std::move(lower_dpi);
  return out;
}

}  // namespace vl::automation
