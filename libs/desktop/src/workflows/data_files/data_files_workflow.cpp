/*
 * Registers the commands that exchange a document's data with files and carries each through to a
 * notice. Form data and comment export ask for a path first and then build the bytes, while office
 * and PostScript export build the bytes on a worker and ask afterwards. A merge picks files, reads
 * them on a worker and then asks where the table goes. Saving goes through choose_save and
 * write_chosen in each case. The callbacks run after the function that set them up may have
 * returned, so they carry a document id or shared data, never a Document pointer.
 */
#include "data_files_workflow.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "data_file_names.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/told_edit.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/file_choice.hpp"
#include "desktop/i18n.hpp"
#include "desktop/open_file.hpp"
#include "desktop/result_files.hpp"
#include "engine/engine.hpp"
#include "engine/exporting.hpp"
#include "engine/form_data.hpp"
#include "engine/form_edits.hpp"
#include "engine/office_export.hpp"
#include "engine/rendering.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using Bytes = base::ByteVec;

// Text for notices, names and comparisons. Files are read and written through the path itself,
// never through this text.
std::string shown(const fs::path& path) { return base::utf8::lossy(path.string()); }

// The extension without its dot, as written.
std::string extension_of(const fs::path& path) {
  std::string extension = shown(path.extension());
  // The extension comes with its dot, so ".xlsx" becomes "xlsx"; a name without an extension gives
  // an empty string, which has nothing to erase.
  if (!extension.empty()) extension.erase(0, 1);
  return extension;
}

// The active document; null without one.
const engine::Document* active_document(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

// Where a file dialog for the document starts: beside its file.
fs::path folder_of(const engine::Document* document) {
  // A document with no path yet, or no document at all, gives an empty path, so the dialog is told
  // no starting folder.
  return document && document->path() ? document->path()->parent_path() : fs::path();
}

// A save dialog: Cancel writes nothing.
void choose_save(Ctx& ctx, const engine::Document* document, std::string_view title, std::string name,
                 std::vector<FileFilter> filters, std::function<void(Ctx&, const fs::path&)> chosen) {
  // Read before the filters are moved into the request below, which would leave no first name to
  // take.
  std::string hint = filters.empty() ? std::string() : filters.front().name;
  // The callback takes the first path unchecked, so it relies on being called only with at least
  // one path.
  ctx.pickers().choose(
      {.kind = PickerKind::SaveFile,
       .title = std::string(i18n::tr(title)),
       .filters = std::move(filters),
       .file_name = files::proposed_file_name(name),
       .folder = folder_of(document),
       .typed = {"save_request", "File", std::move(hint), "Save", 420, nullptr, nullptr},
       .about = SaveChoice{document ? document->id() : 0},
       .waits = true},
      [chosen = std::move(chosen)](Ctx& chosen_in, std::vector<fs::path> paths) { chosen(chosen_in, paths.front()); });
}

// The bytes to the chosen file, replacing it whole; the failure as the
// notice, and false.
bool write_chosen(Ctx& ctx, const fs::path& path, base::ByteSpan bytes) {
  const auto written = platform::staging::replace_file(path, bytes, platform::staging::NameForm::Desktop);
  if (written.ok()) return true;
  // The failure is told here, so a caller that gets false only has to stop and must not add a
  // notice of its own.
  ctx.notices().notify("Couldn't write {name}: {e}", {{"name", shown(path)}, {"e", written.error().message}});
  return false;
}

// An export's bytes to a file the user names: "{base}.{ext}" proposed.
void save_bytes_as(Ctx& ctx, engine::DocumentId id, std::string name, std::string extension, Bytes bytes) {
  // Looked up again by id, because the worker has run in the meantime and the document may be
  // gone; the bytes are then dropped without a dialog.
  const engine::Document* document = ctx.engine().document(id);
  if (!document) return;
  // A std::function has to be copyable. Behind a shared pointer, copying the callback copies a
  // pointer and not the whole export.
  auto held = std::make_shared<const Bytes>(std::move(bytes));
  FileFilter filter = files::extension_filter(extension);
  choose_save(ctx, document, "Export", name + "." + extension, {std::move(filter)},
              [held, extension](Ctx& chosen_in, const fs::path& path) {
                if (write_chosen(chosen_in, path, *held)) {
                  // The extension is that of the format exported, not of the name the user typed,
                  // so the note fits the content even when the file was named otherwise.
                  chosen_in.notices().show(files::export_notice(extension, shown(path)));
                }
              });
}

// Comments and form data share this path: the flag picks the title, the file types and what is
// exported. Nothing is built until a path has been chosen, and a failure to build it leaves the
// chosen file untouched.
void export_data(Ctx& ctx, bool comments) {
  const engine::Document* document = active_document(ctx);
  if (!document) return;
  const engine::DocumentId id = document->id();
  choose_save(ctx, document, comments ? "Export comments" : "Export form data",
              files::export_base_name(document->name()) + ".xfdf", files::data_export_filters(comments),
              [id, comments](Ctx& chosen_in, const fs::path& path) {
                // The format follows the name finally chosen, not the filter set in the dialog:
                // for "data.csv" the engine is asked about "csv", although an .xfdf name was
                // proposed.
                const engine::FormDataFormat format = engine::form_data_format(extension_of(path));
                // The last two arguments are opposites, so one file gets the comments or the form
                // data, never both. The engine looks the document up by id at this point, after
                // the dialog.
                auto bytes = engine::export_form_data(chosen_in.engine(), id, format, comments, !comments);
                if (!bytes.ok()) return chosen_in.notices().notify_error(bytes.error());
                if (write_chosen(chosen_in, path, **bytes)) {
                  chosen_in.notices().notify("Exported to {path}", {{"path", shown(path)}});
                }
              });
}

// GCC 12 at -O2 and above takes destroying the choice's empty typed-path
// functions for reading them unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The file's comments and values into the document as one undo step; the
// engine refuses a file too large for it, or one that matches nothing of
// the document, and then nothing changes.
void import_data(Ctx& ctx) {
  const engine::Document* document = active_document(ctx);
  if (!document) return;
  const engine::DocumentId id = document->id();
  ctx.pickers().choose(
      {.kind = PickerKind::OpenOne,
       .title = std::string(i18n::tr("Import data")),
       .filters = {files::data_import_filter()},
       .folder = folder_of(document),
       .typed = {"data_request", "File", "", "Open", 420, nullptr, nullptr},
       .stamp = ctx.tabs().stamp_if(true, id),
       .about = DataFileChoice{id}},
      [id](Ctx& chosen_in, std::vector<fs::path> paths) {
        const fs::path& path = paths.front();
        auto bytes = read_document_file(path.string());
        // An unreadable file ends the import here, before the document is touched.
        if (!bytes.ok()) {
          return chosen_in.notices().notify("Couldn't read {name}: {e}", {{"name", shown(path)}, {"e", bytes.error()}});
        }
        // The name that goes with the bytes is the file's own, without its folder.
        apply_and_tell(chosen_in, id, engine::ImportData{shown(path.filename()), std::move(bytes).value()});
      });
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The merged table to a file the user names: CSV, or a spreadsheet when
// the name ends in .xlsx.
void save_spreadsheet(Ctx& ctx, std::shared_ptr<const engine::FormDataReport> report) {
  // A merged table belongs to no document, so the dialog gets no starting folder and its
  // SaveChoice carries 0.
  choose_save(ctx, nullptr, "Save the spreadsheet", "report.csv", {{"CSV", {"csv"}}, files::extension_filter("xlsx")},
              [report](Ctx& chosen_in, const fs::path& path) {
                bool written = false;
                // The content follows the chosen name and not the filter: a name with another
                // extension, or none, gets CSV.
                if (extension_of(path) == "xlsx") {
                  auto workbook = report->xlsx();
                  // A workbook that can't be built ends here, before the chosen file is replaced.
                  if (!workbook.ok()) return chosen_in.notices().show(workbook.error());
                  written = write_chosen(chosen_in, path, *workbook);
                } else {
                  written = write_chosen(chosen_in, path, base::as_bytes(report->csv()));
                }
                if (!written) return;
                // Each file added to the report is meant to count as one row, so 3 rows are told
                // as "Merged 3 files into" the path, and a single row has a wording of its own.
                const std::size_t rows = report->rows();
                chosen_in.notices().notify(rows == 1 ? "Merged 1 file into {path}" : "Merged {n} files into {path}",
                                           {{"n", std::to_string(rows)}, {"path", shown(path)}});
              });
}

// Each chosen file read on a worker, one at a time, its values kept and
// its bytes dropped; the first file that can't be read, or holds no form
// data, stops the merge.
void merge_files(Ctx& ctx, std::vector<fs::path> paths) {
  JobSpec spec;
  spec.name = "merge";
  spec.thread = "vellarin-merge";
  // A slot apart from the one the exports use, so that a merge and an export don't hold each other
  // up.
  spec.slot = "merge";
  spec.busy = "Data files are already being merged";
  spec.progress = [](std::uint64_t done, std::uint64_t total) {
    return i18n::fill(i18n::tr("Reading data files\u2026 {n} of {count}"),
                      {{"n", std::to_string(done)}, {"count", std::to_string(total)}});
  };
  // Translated here: the worker only fills it in.
  auto work = [paths = std::move(paths), unreadable = std::string(i18n::tr("Couldn't read {name}: {e}"))](
                  JobProgress& progress) -> base::Result<engine::FormDataReport, std::string> {
    // Only the worker holds the report until it is returned, so adding to it needs no lock.
    engine::FormDataReport report;
    progress.total = paths.size();
    for (const fs::path& path : paths) {
      // A stop is noticed between files; a file already being read is finished first.
      if (progress.stop.stop_requested()) return base::err(std::string("cancelled"));
      const std::string name = shown(path.filename());
      auto bytes = read_document_file(path.string());
      if (!bytes.ok()) return base::err(i18n::fill(unreadable, {{"name", name}, {"e", bytes.error()}}));
      VL_CHECK(report.add(name, **bytes));
      // Counted once the file has been added, so the progress line gives finished files: while the
      // third of 5 is being read it says 2 of 5.
      ++progress.done;
    }
    return report;
  };
  auto done = [](Ctx& ctx, base::Result<engine::FormDataReport, std::string> report) {
    if (!report.ok()) return ctx.notices().show(report.error());
    // The report is shared because the save dialog's callback needs it after this function has
    // returned.
    save_spreadsheet(ctx, std::make_shared<const engine::FormDataReport>(std::move(report).value()));
  };
  if (auto started = ctx.jobs().start<engine::FormDataReport>(std::move(spec), std::move(work), std::move(done));
      !started.ok()) {
    ctx.notices().show(started.error());
  }
}

void pick_files_to_merge(Ctx& ctx) {
  ctx.pickers().choose({.kind = PickerKind::OpenMany,
                        .title = std::string(i18n::tr("Select data files to merge")),
                        .filters = {files::merge_sources_filter()},
                        .typed = {"data_request", "File", "", "Open", 420, nullptr, nullptr},
                        .about = DataFileChoice{}},
                       [](Ctx& chosen_in, std::vector<fs::path> paths) { merge_files(chosen_in, std::move(paths)); });
}

// The document as it is now, drawn or written out on a worker: the worker
// gets the snapshot, never the open session, and the file goes where the
// user says once it is made.
using Export = std::function<base::Result<Bytes, std::string>(const engine::ExportSnapshot&, const engine::Document&,
                                                              const base::Progress&)>;

// The make function runs on the worker with the snapshot and a freshly opened document, and
// returns the finished file's bytes. The extension then decides the proposed name, the dialog's
// file type and the closing notice.
void export_on_worker(Ctx& ctx, std::string extension, Export make) {
  const engine::Document* document = active_document(ctx);
  if (!document) return;
  const engine::DocumentId id = document->id();
  struct Source {
    engine::ExportSnapshot snapshot;
    std::string name;
    std::optional<std::string> password;
  };
  // Everything the worker needs is taken from the document here, before the job starts, so the
  // worker never has to reach back into the window's engine. The password goes along because the
  // worker opens the document bytes anew.
  auto source = std::make_shared<const Source>(
      Source{engine::export_snapshot(*document), document->name(), document->password()});
  JobSpec spec;
  spec.name = "export";
  spec.thread = "vellarin-export";
  // The page, text and image export in export_workflow.cpp names the same slot and checks it
  // before it starts, so the two kinds of export take turns.
  spec.slot = "export";
  spec.busy = "An export is already running";
  spec.progress = [](std::uint64_t done, std::uint64_t total) {
    return i18n::fill(i18n::tr("Exporting\u2026 page {n} of {count}"),
                      {{"n", std::to_string(done)}, {"count", std::to_string(total)}});
  };
  auto work = [source, make = std::move(make)](JobProgress& progress) -> base::Result<Bytes, std::string> {
    // A session of its own over the snapshot's document bytes, which no
    // other thread touches.
    engine::Engine own;
    auto opened = own.open(source->name, std::nullopt, source->snapshot.document_bytes, source->password);
    if (!opened.ok()) return base::err(opened.error().message());
    // The session lives until make has returned, and what comes back is a byte vector of its own,
    // so the result doesn't depend on the session.
    return make(source->snapshot, *own.document(opened.value()), progress.progress());
  };
  // The name is taken now, while the document is at hand; when the job ends only the id is left to
  // find it by.
  auto done = [id, stem = files::export_base_name(document->name()), extension](
                  Ctx& ctx, base::Result<Bytes, std::string> bytes) {
    if (!bytes.ok()) return ctx.notices().show(bytes.error());
    save_bytes_as(ctx, id, stem, extension, std::move(bytes).value());
  };
  if (auto started = ctx.jobs().start<Bytes>(std::move(spec), std::move(work), std::move(done)); !started.ok()) {
    ctx.notices().show(started.error());
  }
}

// The format's name doubles as the file extension, and export_notice compares that same text with
// "xlsx" and "pptx" to choose its note.
void export_office(Ctx& ctx, engine::exporting::OfficeFormat format) {
  export_on_worker(
      ctx, std::string(engine::exporting::office_format_name(format)),
      [format](const engine::ExportSnapshot&, const engine::Document& document, const base::Progress& progress) {
        return engine::exporting::export_office(document, format, progress);
      });
}

// All pages as PostScript, or the first page alone as EPS.
void export_postscript(Ctx& ctx, bool eps) {
  export_on_worker(
      ctx, eps ? "eps" : "ps",
      [eps](const engine::ExportSnapshot& snapshot, const engine::Document&, const base::Progress& progress) {
        engine::exporting::ExportSource source = engine::exporting::ExportSource::from_snapshot(snapshot);
        // Page index 0 limits the output to the first page; nullopt sets no limit.
        return engine::exporting::postscript(source, eps ? std::optional<std::uint64_t>(0) : std::nullopt, progress);
      });
}

}  // namespace

void DataFilesWorkflow::attach(CommandTable& commands, Requests&) {
  commands.add("form.export_data", {[](Ctx& ctx) { export_data(ctx, false); }, nullptr});
  commands.add("comment.export", {[](Ctx& ctx) { export_data(ctx, true); }, nullptr});
  // Both import commands run the same function, as one data file may carry values and comments
  // alike.
  commands.add("form.import_data", {import_data, nullptr});
  commands.add("comment.import", {import_data, nullptr});
  commands.add("form.merge_data", {pick_files_to_merge, nullptr});
  using engine::exporting::OfficeFormat;
  const std::pair<const char*, OfficeFormat> office[] = {{"export.docx", OfficeFormat::Docx},
                                                         {"export.html", OfficeFormat::Html},
                                                         {"export.rtf", OfficeFormat::Rtf},
                                                         {"export.xlsx", OfficeFormat::Xlsx},
                                                         {"export.pptx", OfficeFormat::Pptx}};
  for (const auto& [command, format] : office) {
    // The format is captured by value because the table is a local that is gone once attach
    // returns, long before a command runs.
    commands.add(command, {[format = format](Ctx& ctx) { export_office(ctx, format); }, nullptr});
  }
  commands.add("export.ps", {[](Ctx& ctx) { export_postscript(ctx, false); }, nullptr});
  commands.add("export.eps", {[](Ctx& ctx) { export_postscript(ctx, true); }, nullptr});
}

}  // namespace vl::desktop
