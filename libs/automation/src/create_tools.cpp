// doc_create and doc_create_multiple: new PDFs from blank pages, images,
// text and any mix of files, opened as new documents or written to files.
#include <algorithm>
#include <filesystem>

#include "automation/args.hpp"
#include "automation/limits.hpp"
#include "automation/paths.hpp"
#include "base/utf8.hpp"
#include "create/text.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

// A larger request is cut to this number, not refused.
constexpr std::int64_t kMaxBlankPages = 10000;

// A file made into a new document: a regular file of at most 256 MiB, read
// whole.
ToolRead<engine::FileBytes> read_create_input(const Session& session, const fs::path& path) {
  // Only a path that is known to exist and be something other than a regular file is refused here.
  // If the status cannot be read or nothing is there, both tests are passed over and
  // read_input_file produces the error. status follows links, so a link to a folder is refused
  // too.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!ec && fs::exists(status) && !fs::is_regular_file(status))
    return base::err(path_error(path, "not a regular file"));
  if (!ec && fs::is_regular_file(status)) {
    // The size is checked before the read so that an oversized file is not loaded into memory
    // first. A file of exactly the limit passes.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kMaxCreateInputBytes)
      return base::err(path_error(path, "larger than the 256 MiB a file may have to make a new document"));
  }
  return read_input_file(session, path);
}

// A file name may hold bytes that are not UTF-8, which the JSON library refuses to write out by
// default, so names go through lossy before they are used as text.
std::string file_name(const fs::path& path) { return base::utf8::lossy(path.filename().string()); }
std::string file_stem(const fs::path& path) { return base::utf8::lossy(path.stem().string()); }

// Takes the creation step's Result, not plain bytes, so that the sources in doc_create can hand
// over a failure and have it turned into a tool error in one place. On success the document is
// opened under name and looked up by its new id for the summary.
ToolRead<Json> open_new(Session& session, const std::string& name,
                        const base::Result<engine::FileBytes, engine::EngineError>& bytes) {
  if (!bytes.ok()) return base::err(ToolError::from_error(bytes.error()));
  auto id = session.engine().open_bytes(name, bytes.value());
  if (!id.ok()) return base::err(ToolError::from_error(id.error()));
  const engine::Document* document = session.engine().document(id.value());
  if (document == nullptr) return base::err(ToolError::msg("the document vanished"));
  return document_summary(*document);
}

// Reads and converts one input: the stem, and the PDF with whether it was
// converted.
ToolRead<std::pair<std::string, engine::ConvertedInput>> convert_file(const Session& session, std::string_view text) {
  VL_TRY(const fs::path path, session.resolve_path(text, false));
  VL_TRY(engine::FileBytes bytes, read_create_input(session, path));
  auto converted = engine::convert_to_pdf(session.engine(), file_name(path), std::move(bytes));
  if (!converted.ok()) return base::err(ToolError::from_error(converted.error()));
  return std::pair{file_stem(path), std::move(converted).value()};
}

// Converts the inputs one by one into a folder. An input that cannot be read or converted gets an
// error entry and the loop goes on, whereas failing to find a free name or to write ends the whole
// call. Files written before that point stay in the folder, and the reply that would have listed
// them is not sent.
JsonResult create_separate(Session& session, const Json& args, const std::vector<std::string>& paths) {
  VL_TRY(const std::string_view folder_text, args::req_str(args, "out_dir"));
  VL_TRY(const fs::path folder, session.resolve_path(folder_text, true));
  VL_CHECK(make_output_folder(session, folder));
  Json files = Json::array();
  for (const std::string& path : paths) {
    auto converted = convert_file(session, path);
    if (!converted.ok()) {
      files.push_back({{"error", converted.error().message()}, {"path", path}});
      continue;
    }
    // These are references into converted, which lives until the end of this pass.
    const auto& [stem, input] = converted.value();
    // PDF inputs are read like the others but get no copy in the folder, only an entry saying they
    // were skipped.
    if (input.kind == engine::InputKind::Pdf) {
      files.push_back({{"path", path}, {"skipped", "already a PDF"}});
      continue;
    }
    // The name is chosen inside the loop, once the earlier outputs are written, because inputs
    // from different folders can share a stem, as a/scan.png and b/scan.png do.
    const auto output = unique_pdf_path(folder, stem);
    if (!output) return base::err(path_error(folder / (stem + ".pdf"), "every free name is taken"));
    VL_CHECK(write_output_file(session, *output, *input.bytes));
    Json file = {{"bytes", input.bytes->size()}, {"output", base::utf8::lossy(output->string())}, {"path", path}};
    if (!input.warnings.empty()) file["warnings"] = input.warnings;
    files.push_back(std::move(file));
  }
  return Json{{"files", std::move(files)}};
}

}  // namespace

// Each source fills bytes and a derived name, and the shared ending opens the result. Argument and
// file errors return at once; errors from the engine's creation calls travel in bytes to open_new.
JsonResult doc_create(Session& session, const Json& args) {
  VL_TRY(const std::string_view from, args::req_str(args, "from"));
  VL_TRY(const auto name, args::opt_str(args, "name"));
  std::string derived;
  // A placeholder, as the Result has to hold something; every branch that reaches open_new has
  // replaced it.
  base::Result<engine::FileBytes, engine::EngineError> bytes = engine::FileBytes();
  std::vector<std::string> warnings;
  if (from == "blank") {
    VL_TRY(const auto pages, args::opt_int(args, "pages"));
    VL_TRY(const auto width, args::opt_f64(args, "width"));
    VL_TRY(const auto height, args::opt_f64(args, "height"));
    // Clamped while still 64 bits wide, so narrowing cannot wrap: 0 and -3 give one page, 20000
    // gives 10000.
    const auto count = static_cast<std::uint32_t>(std::clamp<std::int64_t>(pages.value_or(1), 1, kMaxBlankPages));
    bytes = session.engine().create_blank(width.value_or(612), height.value_or(792), count);
    derived = "Untitled.pdf";
  } else if (from == "images") {
    VL_TRY(const auto dpi, args::opt_f64(args, "dpi"));
    VL_TRY(const std::vector<std::string> paths, args::req_str_list(args, "paths"));
    std::vector<engine::DocumentInput> images;
    for (const std::string& text : paths) {
      VL_TRY(const fs::path path, session.resolve_path(text, false));
      VL_TRY(engine::FileBytes content, read_create_input(session, path));
      images.push_back({file_name(path), std::move(content), std::nullopt});
    }
    bytes = session.engine().create_from_images(images, dpi);
    // A single image lends its name, photo.png giving photo.pdf; otherwise the fixed name is used.
    derived = images.size() == 1 ? base::utf8::lossy(fs::path(images[0].name).stem().string()) + ".pdf" : "Images.pdf";
  } else if (from == "text") {
    VL_TRY(const auto text, args::opt_str(args, "text"));
    VL_TRY(const auto path_text, args::opt_str(args, "path"));
    std::string title = "Text";
    std::string content;
    // Inline text wins over a path, and an empty string still counts as given, since the test is
    // for presence. The title then stays "Text".
    if (text) {
      content = std::string(*text);
    } else if (path_text) {
      VL_TRY(const fs::path path, session.resolve_path(*path_text, false));
      VL_TRY(const engine::FileBytes file, read_create_input(session, path));
      title = file_stem(path);
      content = create::text::decode_bytes(*file);
    } else {
      return base::err(ToolError::invalid_argument("text needs `text` or `path`"));
    }
    auto made = session.engine().create_text(title, content);
    // create_text returns warnings beside the bytes, so they are split here: the warnings are kept
    // until the document is open, and a failure is passed on through bytes.
    if (made.ok()) {
      warnings = std::move(made->warnings);
      bytes = std::move(made->bytes);
    } else {
      bytes = base::err(std::move(made).error());
    }
    derived = title + ".pdf";
  } else {
    return base::err(ToolError::invalid_argument("unknown source " + std::string(from)));
  }
  VL_TRY(Json opened, open_new(session, name ? std::string(*name) : derived, bytes));
  if (!warnings.empty()) opened["warnings"] = warnings;
  return opened;
}

JsonResult doc_create_multiple(Session& session, const Json& args) {
  VL_TRY(const std::vector<std::string> paths, args::req_str_list(args, "paths"));
  if (paths.empty() || paths.size() > kMaxCreateInputs)
    return base::err(
        ToolError::invalid_argument("paths must list 1 to " + std::to_string(kMaxCreateInputs) + " files"));
  VL_TRY(const auto mode, args::opt_str(args, "mode"));
  if (mode && *mode != "combine" && *mode != "separate")
    return base::err(
        ToolError::invalid_argument("mode must be \"combine\" or \"separate\", not " + std::string(*mode)));
  // An absent mode does not equal "separate", so combining is the default. The return comes before
  // pages is read, so ranges have no effect on separate files.
  if (mode == "separate") return create_separate(session, args, paths);

  const Json* pages = args::get(args, "pages");
  // Requiring one entry per path here is what keeps the (*pages)[i] lookup below in range.
  if (pages != nullptr && !pages->is_null() && (!pages->is_array() || pages->size() != paths.size()))
    return base::err(ToolError::invalid_argument("pages must list a range (or null) for each path"));
  std::vector<engine::DocumentInput> inputs;
  std::vector<std::string> warnings;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Unlike separate mode, the first input that fails ends the call, so a combined document does
    // not silently lack a file.
    VL_TRY(auto converted, convert_file(session, paths[i]));
    for (std::string& warning : converted.second.warnings) warnings.push_back(paths[i] + ": " + std::move(warning));
    std::optional<std::string> range;
    // An entry that is not a string gives no range, the same as null. The array test is repeated
    // because a pages value of null also gets this far.
    if (pages != nullptr && pages->is_array() && (*pages)[i].is_string()) range = (*pages)[i].get<std::string>();
    inputs.push_back({std::move(converted.first), std::move(converted.second.bytes), std::move(range)});
  }
  auto combined = session.engine().merge_inputs(inputs, {}, session.progress());
  if (!combined.ok()) return base::err(ToolError::from_error(combined.error()));
  VL_TRY(Json delivered, session.deliver_document(args, combined->bytes, "Combined", {}));
  // Adding a key to a JSON value such as a string or an array would throw, hence the check for an
  // object.
  if (!warnings.empty() && delivered.is_object()) delivered["warnings"] = std::move(warnings);
  return delivered;
}

}  // namespace vl::automation
