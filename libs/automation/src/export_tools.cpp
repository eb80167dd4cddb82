// doc_export_text, doc_export_images and doc_export_all_images: the text
// of pages into one file, each page drawn into a picture file of a folder,
// and the pictures pages use, each once, into a folder.
#include <algorithm>
#include <cmath>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "automation/paths.hpp"
#include "engine/exporting.hpp"
#include "handlers.hpp"
#include "output_files.hpp"
#include "page_selection.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
namespace exporting = engine::exporting;

// Names are matched exactly, in lower case, with "jpg" and "tif" as second spellings. No format at
// all means png.
ToolRead<imaging::ImageFormat> image_format(const Json& args) {
  VL_TRY(const auto text, args::opt_str(args, "format"));
  const std::string_view format = text.value_or("png");
  if (format == "png") return imaging::ImageFormat::Png;
  if (format == "jpeg" || format == "jpg") return imaging::ImageFormat::Jpeg;
  if (format == "tiff" || format == "tif") return imaging::ImageFormat::Tiff;
  return base::err(ToolError::invalid_argument("unknown format " + quoted(format) + " (png, jpeg, tiff)"));
}

// The exporting functions take 64-bit page indices; both sides count from zero, so only the type
// changes.
std::vector<std::uint64_t> page_indices(const std::vector<std::size_t>& pages) { return {pages.begin(), pages.end()}; }

// The document, its pages and the folder made for a tool that writes
// several files, read in that order.
struct FolderExport {
  const engine::Document* document = nullptr;
  std::vector<std::size_t> pages;
  fs::path folder;
  CallOutputs outputs;
};

// Shared opening of the two tools that write into a folder. The document, pages and folder
// argument are read before output_folder is called, so a bad argument ends the call before that
// step. The CallOutputs is built from the resolved path ahead of output_folder.
ToolRead<FolderExport> folder_export(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(std::vector<std::size_t> pages, pages_or_all(session, args));
  VL_TRY(const std::string_view folder_text, args::req_str(args, "folder"));
  VL_TRY(const fs::path named, session.resolve_path(folder_text, true));
  CallOutputs outputs(session, named);
  VL_TRY(fs::path folder, output_folder(session, folder_text));
  return FolderExport{document, std::move(pages), std::move(folder), std::move(outputs)};
}

Json skipped_image_record(const exporting::SkippedImage& skipped) {
  // Pages are counted from zero inside and from one in answers: index 0 is reported as page 1.
  return Json{{"object", skipped.object}, {"page", skipped.page + 1}, {"reason", skipped.reason}};
}

}  // namespace

JsonResult doc_export_text(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::vector<std::size_t> pages, pages_or_all(session, args));
  VL_TRY(const std::string_view path_text, args::req_str(args, "path"));
  // The target path is settled before the text is gathered, so a refused path costs no extraction.
  VL_TRY(const fs::path path, new_output_path(session, args, path_text));
  exporting::ExportSource source = exporting::ExportSource::from_document(*document);
  auto text = exporting::pages_text(source, page_indices(pages));
  if (!text) return base::err(ToolError::msg(text.error()));
  VL_CHECK(write_output_file(session, path, base::as_bytes(*text)));
  return Json{{"bytes", text->size()}, {"pages", pages.size()}, {"path", path.string()}};
}

JsonResult doc_export_images(Session& session, const Json& args) {
  VL_TRY(FolderExport to, folder_export(session, args));
  // The names refer to the members of "to", which is why it is not const: calls on outputs change
  // the CallOutputs held there.
  auto& [document, pages, folder, outputs] = to;
  VL_TRY(const auto dpi_arg, args::opt_f64(args, "dpi"));
  const double dpi = dpi_arg.value_or(exporting::kDefaultDpi);
  VL_TRY(const auto quality_arg, args::opt_int(args, "quality"));
  // Clamping happens at 64 bits, before the narrowing. A quality of 300 becomes 100, where a
  // direct cast to 8 bits would give 44; 0 or a negative value becomes 1, and no value gives 85.
  const auto quality = static_cast<std::uint8_t>(std::clamp<std::int64_t>(quality_arg.value_or(85), 1, 100));
  VL_TRY(const imaging::ImageFormat format, image_format(args));

  exporting::ExportSource source = exporting::ExportSource::from_document(*document);
  const std::string base = exporting::base_name(document->name());
  Json files = Json::array();
  Json lower_dpi = Json::array();
  const base::Progress& progress = session.progress();
  for (std::size_t k = 0; k < pages.size(); ++k) {
    // A stop is noticed between pages, not within one: the page being drawn is finished and
    // written first. take_back then deals with the files recorded so far.
    if (progress.stop_requested()) {
      outputs.take_back();
      return base::err(ToolError::msg("cancelled"));
    }
    const std::size_t page = pages[k];
    auto bytes = exporting::page_image(source, page, dpi, format, quality);
    if (!bytes) return base::err(ToolError::msg(bytes.error()));
    const std::string n = std::to_string(page + 1);
    // Page index 2 of a document with base name "report" gives report_page_3.png in png format.
    // The number is the page's place in the document, not in the selection.
    const fs::path path = safe_file_name(folder, base + "_page_" + n + "." + std::string(imaging::extension(format)));
    // Permission is asked per page as its name is formed, so a refusal can come after earlier
    // pages were written; take_back runs before the error is returned.
    if (auto free = may_write(args, path); !free.ok()) {
      outputs.take_back();
      return base::err(std::move(free).error());
    }
    VL_CHECK(write_output_file(session, path, *bytes));
    // Recorded only once the write has succeeded, so a file this call did not finish writing is
    // not listed as its own.
    outputs.made(path);
    files.push_back(path.string());
    progress.step(k + 1, pages.size(), "page " + n);
    // The resolution a page can really be drawn at may be below the one asked for. Such pages are
    // reported with the value rounded down, so 143.7 appears as 143 and never overstates it.
    const double allowed = exporting::effective_dpi(source, page, dpi);
    if (exporting::lowered(allowed, dpi))
      lower_dpi.push_back({{"dpi", static_cast<std::int64_t>(std::floor(allowed))}, {"page", page + 1}});
  }
  // The count stands before the move because the items of a braced list are evaluated from left to
  // right; the other way round it would be read from a moved-from array.
  Json out{{"count", files.size()}, {"files", std::move(files)}};
  // The key exists only when at least one page was lowered.
  if (!lower_dpi.empty()) out["lower_dpi"] = std::move(lower_dpi);
  return out;
}

// Images are extracted into memory in one go before anything is written, because their names
// depend on page, number and extension, which are known only afterwards.
JsonResult doc_export_all_images(Session& session, const Json& args) {
  VL_TRY(const FolderExport to, folder_export(session, args));
  const auto& [document, pages, folder, outputs] = to;
  // A side length in pixels: an unsigned 32-bit count.
  VL_TRY(const auto min_size, args::opt_int(args, "min_size"));
  // Out-of-range sizes are pulled to the nearest end instead of wrapping: -5 becomes 0 and
  // 5000000000 becomes 4294967295. Without the argument the minimum is 0.
  const auto min_side =
      static_cast<std::uint32_t>(std::clamp<std::int64_t>(min_size.value_or(0), 0, std::int64_t{UINT32_MAX}));

  auto extracted = exporting::extract_images(*document, page_indices(pages), min_side);
  if (!extracted) return base::err(ToolError::msg(extracted.error()));
  const std::string base = exporting::base_name(document->name());
  // to.folder, not the binding: clang does not let a lambda capture one.
  const auto image_path = [&](std::size_t k) {
    // Both the checking loop and the writing loop take their paths from here. The number k + 1
    // runs over the whole export rather than starting again on each page, so two images of one
    // page get different numbers.
    const exporting::ExtractedImage& image = extracted->images[k];
    return safe_file_name(to.folder, exporting::extracted_image_name(base, image.page, k + 1, image.file.extension));
  };
  // Every name is checked before the first file is written.
  for (std::size_t k = 0; k < extracted->images.size(); ++k) VL_CHECK(may_write(args, image_path(k)));
  Json files = Json::array();
  for (std::size_t k = 0; k < extracted->images.size(); ++k) {
    const exporting::ExtractedImage& image = extracted->images[k];
    const fs::path path = image_path(k);
    VL_CHECK(write_output_file(session, path, image.file.bytes));
    files.push_back(
        {{"height", image.height}, {"page", image.page + 1}, {"path", path.string()}, {"width", image.width}});
  }
  Json skipped = Json::array();
  for (const exporting::SkippedImage& entry : extracted->skipped) skipped.push_back(skipped_image_record(entry));
  return Json{{"count", files.size()}, {"files", std::move(files)}, {"skipped", std::move(skipped)}};
}

}  // namespace vl::automation
