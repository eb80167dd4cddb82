// ocr_status, ocr_recognize and ocr_recognize_files: the words of scanned
// pages added as an invisible text layer, in an open document (one undo
// step) or in searchable copies of files on disk, with a progress step
// after each page; a call asked to stop ends at the next page and leaves
// no copy behind.
#include <algorithm>
#include <system_error>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "automation/limits.hpp"
#include "automation/paths.hpp"
#include "base/utf8.hpp"
#include "handlers.hpp"
#include "ocr/languages.hpp"
#include "ocr/models.hpp"
#include "output_files.hpp"
#include "page_selection.hpp"
#include "render/inspect/summary.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

Json language_json(const vl::ocr::Language& language) { return {{"code", language.code}, {"name", language.name}}; }

Json ocr_page_json(const engine::ocr::PageResult& page) {
  if (page.error) return {{"page", page.page + 1}, {"skipped", *page.error}};
  std::string text;
  for (const vl::ocr::PlacedWord& word : page.words) {
    if (!text.empty()) text += ' ';
    text += word.text;
  }
  return {{"page", page.page + 1}, {"text", std::move(text)}, {"words", page.words.size()}};
}

ToolRead<engine::ocr::OcrOptions> ocr_options(const Json& args) {
  engine::ocr::OcrOptions options;
  VL_TRY(const std::optional<double> dpi, args::opt_f64(args, "dpi"));
  if (dpi) {
    options.dpi = static_cast<float>(std::clamp(*dpi, double{engine::ocr::kMinDpi}, double{engine::ocr::kMaxDpi}));
  }
  VL_TRY(const std::optional<std::string_view> language, args::opt_str(args, "language"));
  if (language) {
    if (vl::ocr::find_language(*language) == nullptr) {
      return base::err(ToolError::invalid_argument("unsupported language " + quoted(*language)));
    }
    options.language = std::string(*language);
  }
  VL_TRY(const std::optional<bool> skip, args::opt_bool(args, "skip_text_pages"));
  if (skip) options.skip_pages_with_text = *skip;
  return options;
}

// A listed file read whole; every path was checked against the root
// before, so a missing one is told as "{path}: no such file".
ToolRead<engine::FileBytes> read_listed(const Session& session, const std::string& text) {
  VL_TRY(const fs::path path, session.resolve_path(text, true));
  return read_bounded_file(session, path, kMaxOcrInputMiB);
}

// Progress over the files of one call: pages done in all of them, out of
// the pages they hold, counted before the first is read (a file that
// cannot be read or opened counts none).
class FilesProgress {
 public:
  FilesProgress(const Session& session, const std::vector<std::string>& paths)
      : session_(session), pages_(paths.size(), 0) {
    if (!session.progress().listened()) return;
    for (std::size_t k = 0; k < paths.size(); ++k) {
      auto bytes = read_listed(session, paths[k]);
      if (!bytes) continue;
      auto opened = render::inspect::open_summary(*bytes, std::nullopt);
      if (opened) pages_[k] = opened->parse->page_count();
      total_ += pages_[k];
    }
  }

  // The progress of file k (0-based): its pages told as pages of all the
  // files, under the call's stop.
  base::Progress file(std::size_t k) {
    const base::Progress& call = session_.progress();
    if (!call.listened()) return call;
    return call.with_sink([this, &call, k, before = done_](const base::ProgressStep& step) {
      // The file may have changed since it was counted.
      total_ = total_ - pages_[k] + step.total;
      pages_[k] = step.total;
      done_ = before + step.done;
      call.step(done_, total_,
                "file " + std::to_string(k + 1) + " of " + std::to_string(pages_.size()) + ", page " +
                    std::to_string(step.done) + " of " + std::to_string(step.total));
    });
  }

 private:
  const Session& session_;
  std::vector<std::uint64_t> pages_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
};

// One listed file: its result entry (the copy written is added to made),
// or a whole-call error when no output name is free, the output cannot be
// written or the call was asked to stop.
ToolRead<Json> recognize_listed(const Session& session, const std::string& text, const fs::path& folder,
                                const engine::ocr::OcrOptions& options, const engine::ocr::SharedEngine& engine,
                                const base::Progress& progress, CallOutputs& made) {
  const auto entry_error = [&](const ToolError& error) { return Json{{"error", error.message()}, {"path", text}}; };
  std::string name = base::utf8::lossy(fs::path(text).filename().string());
  if (name.empty()) name = "document.pdf";
  auto bytes = read_listed(session, text);
  if (!bytes) return entry_error(bytes.error());
  auto file = engine::ocr::recognize_file(name, *bytes, options, engine, progress);
  if (progress.stop_requested()) return base::err(ToolError::msg(std::string(engine::ocr::kCancelled)));
  if (!file) return entry_error(ToolError::msg(file.error()));
  // A free name: two inputs of one name, or the input folder as output,
  // never write over a file.
  const std::string stem = base::utf8::lossy(fs::path(name).stem().string());
  const std::optional<fs::path> output = unique_pdf_path(folder, stem);
  if (!output) return base::err(path_error(folder / (stem + ".pdf"), "every free name is taken"));
  VL_CHECK(write_output_file(session, *output, *file->bytes));
  made.made(*output);
  Json skipped = Json::array();
  for (const engine::ocr::PageResult& page : file->result.pages) {
    if (page.error) skipped.push_back(page.page + 1);
  }
  return Json{{"output", base::utf8::lossy(output->string())},
              {"path", text},
              {"skipped_pages", std::move(skipped)},
              {"words", file->result.word_count()}};
}

}  // namespace

JsonResult ocr_status(Session&, const Json&) {
  Json folders = Json::array();
  for (const fs::path& folder : vl::ocr::model_folders()) folders.push_back(base::utf8::lossy(folder.string()));
  // The languages whose models are installed.
  Json languages = Json::array();
  for (const std::string& code : vl::ocr::installed_languages()) {
    languages.push_back(language_json(*vl::ocr::find_language(code)));
  }
  return Json{{"available", engine::ocr::models_available()},
              {"languages", std::move(languages)},
              {"search_dirs", std::move(folders)}};
}

JsonResult ocr_recognize(Session& session, const Json& args) {
  VL_TRY(const engine::ocr::OcrOptions options, ocr_options(args));
  VL_TRY(const std::vector<std::uint64_t> pages, listed_pages(session, args));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  auto results = session.engine().recognize_and_apply(document->id(), pages, options, session.progress());
  if (!results) return base::err(ToolError::from_error(results.error()));
  Json records = Json::array();
  std::uint64_t words = 0;
  for (const engine::ocr::PageResult& page : *results) {
    records.push_back(ocr_page_json(page));
    words += page.words.size();
  }
  return Json{{"pages", std::move(records)}, {"words", words}};
}

JsonResult ocr_recognize_files(Session& session, const Json& args) {
  VL_TRY(const engine::ocr::OcrOptions options, ocr_options(args));
  VL_TRY(const std::string_view folder_text, args::req_str(args, "folder"));
  VL_TRY(const fs::path folder, session.resolve_path(folder_text, true));
  VL_TRY(const std::vector<std::string> paths, args::req_str_list(args, "paths"));
  // Every path is checked before anything is made or loaded.
  for (const std::string& text : paths) VL_CHECK(session.resolve_path(text, true));
  CallOutputs made(session, folder);
  VL_CHECK(make_output_folder(session, folder));
  auto engine = engine::ocr::shared_engine(options.language);
  if (!engine) return base::err(ToolError::msg(engine.error()));
  FilesProgress progress(session, paths);
  Json files = Json::array();
  for (std::size_t k = 0; k < paths.size(); ++k) {
    auto entry = recognize_listed(session, paths[k], folder, options, *engine, progress.file(k), made);
    if (!entry) {
      if (session.progress().stop_requested()) made.take_back();
      return base::err(std::move(entry).error());
    }
    files.push_back(std::move(*entry));
  }
  return Json{{"files", std::move(files)}};
}

}  // namespace vl::automation
