/*
 * Runs text recognition as two kinds of background job, one over pages of the active document and
 * one over files the user picks. Each start function gathers what its worker needs into shared,
 * constant data, then hands the job system a work function for the worker and a done function that
 * gets a Ctx to report with. Workers touch no Ctx and no open document: recognized words reach the
 * document in apply_pages, called from done, while the files job writes its copies itself and
 * returns a summary.
 */
#include "ocr_workflow.hpp"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "core/file_filters.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/recognition.hpp"
#include "engine/engine.hpp"
#include "platform/unique_file.hpp"
#include "platform/whole_file.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Busy checks go by slot. The two kinds of run have slots of their own, so a run over files
// doesn't make start_document refuse, nor the other way round.
constexpr std::string_view kDocumentSlot = "ocr.document";
constexpr std::string_view kFilesSlot = "ocr.files";
constexpr std::string_view kCancelled = "Text recognition cancelled";
constexpr std::string_view kChanged = "The document changed while its text was being recognized, so no text was added.";

// The name is filled in from a copy taken when the run started, because the document can't be
// asked once it is closed.
constexpr std::string_view kClosed = "The recognized text was not added to {name} because its tab was closed.";

// What the document worker hands back: the pages read, or none when the
// run was cancelled.
struct PagesRead {
  // An empty optional means cancelled, which differs from a list with no pages in it: the first
  // gives the cancelled notice, the second still goes on to apply_pages.
  std::optional<std::vector<engine::ocr::PageResult>> pages;
};

// The pages are passed on without being moved from, as they are counted afterwards for the
// summary. When the engine refuses the words, its error is the notice and no summary follows.
void apply_pages(Ctx& ctx, engine::DocumentId document, std::vector<engine::ocr::PageResult> pages) {
  auto words = ctx.engine().recognize_text(document, pages);
  if (!words.ok()) return ctx.notices().notify_error(words.error());
  const ocr_ui::PageCounts counts = ocr_ui::page_counts(pages);
  ctx.notices().show(ocr_ui::document_summary(words.value(), counts.with_words, counts.without));
}

// The checks run before anything is prepared: a tab, a free slot, an editable document, and at
// least a valid choice of pages. The settings are turned into options here, before the worker
// starts, and neither lambda captures them, so changing them later leaves a running job as it was.
void start_document(Ctx& ctx, const ocr_ui::OcrSettings& settings, std::shared_ptr<const OcrRunners> runners) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  if (ctx.jobs().busy(kDocumentSlot)) return ctx.notices().notify(ocr_ui::kBusy, {});
  const engine::DocumentId id = view->id;
  const engine::Document* document = ctx.engine().document(id);
  if (!document) return;
  if (const std::optional<std::string>& reason = document->not_editable_reason()) {
    return ctx.notices().show(*reason);
  }
  const auto pages = ocr_ui::chosen_pages(settings, view->canvas.current_page, document->view().pages.size());
  if (!pages) return ctx.notices().notify(ocr_ui::kNoPages, {});
  auto prepared = ctx.engine().recognize_pages(id, *pages, ocr_ui::options_of(settings));
  if (!prepared) return;
  // Shared ownership keeps the job alive for the worker after this function returns, and copying
  // the lambda copies a pointer instead of the job.
  auto job = std::make_shared<const engine::ocr::OcrJob>(std::move(*prepared));

  JobSpec spec;
  spec.name = "ocr";
  spec.thread = std::string(ocr_ui::kDocumentThread);
  spec.slot = std::string(kDocumentSlot);
  spec.busy = std::string(ocr_ui::kBusy);
  spec.progress = [](std::uint64_t done, std::uint64_t total) { return ocr_ui::page_progress_text(done, total); };
  spec.failed = std::string(ocr_ui::kStopped);
  auto work = [job, runners](JobProgress& progress) -> base::Result<PagesRead, std::string> {
    auto engine = engine::ocr::shared_engine(job->options.language);
    if (!engine.ok()) return base::err(engine.error());
    progress.total.store(job->pages.size());
    engine::ocr::OcrResult read;
    // An exception from the runner becomes the plain kStopped text, which done recognizes and
    // reports through notify; other errors are shown as they stand.
    try {
      read = runners->pages(*job, engine.value(), progress.progress());
    } catch (const std::exception&) {
      return base::err(std::string(ocr_ui::kStopped));
    }
    // Stop is looked at after the read, so whatever pages a cancelled run did read are discarded
    // as a whole and none reach the document.
    if (progress.stop.stop_requested()) return PagesRead{};
    return PagesRead{std::move(read.pages)};
  };
  // The words are placed where the pages were when they were read: an
  // edit made meanwhile may have moved what they lie over. Another tab
  // shown meanwhile changes nothing.
  auto done = [id, revision = document->revision(), name = document->name()](
                  Ctx& c, base::Result<PagesRead, std::string> read) {
    if (!read.ok()) {
      if (read.error() == ocr_ui::kStopped) return c.notices().notify(ocr_ui::kStopped, {});
      return c.notices().show(read.error());
    }
    if (!read->pages) return c.notices().notify(kCancelled, {});
    // The document is looked up again by id because it may have closed during the run, and a
    // pointer kept from the start would dangle. If the run began at revision 7 and the document is
    // now at 8, nothing is added.
    const engine::Document* now = c.engine().document(id);
    if (!now) return c.notices().notify(kClosed, {{"name", name}});
    if (now->revision() != revision) return c.notices().notify(kChanged, {});
    apply_pages(c, id, std::move(*read->pages));
  };
  const base::Status<std::string> started =
      ctx.jobs().start<PagesRead>(std::move(spec), std::move(work), std::move(done));
  if (!started.ok()) return ctx.notices().show(started.error());
  ctx.jobs().frame(ctx);
}

// One chosen file read and its searchable copy written into the folder
// under a free name (never over a file, the input included); the words
// found, or why not.
base::Result<std::uint64_t, std::string> recognize_one(const OcrRunners& runners, const fs::path& file,
                                                       const fs::path& folder, const engine::ocr::OcrOptions& options,
                                                       const engine::ocr::SharedEngine& engine) {
  // The same name goes to the recognizer and to the written copy. Each step returns its failure as
  // text, so the caller can list it beside the file and go on.
  const std::string name = base::utf8::lossy(file.filename().string());
  auto bytes = platform::read_whole_file(file);
  if (!bytes.ok()) return base::err(bytes.error());
  auto read = runners.file(name, bytes.value(), options, engine);
  if (!read.ok()) return base::err(read.error());
  auto written = platform::write_unique(folder, name, read->bytes->span(), platform::staging::NameForm::Desktop);
  if (!written.ok()) return base::err(written.error().message);
  return read->result.word_count();
}

// What the files worker needs, held by value except the catalog, which is borrowed: it must be set
// before spawn_files, whose worker dereferences it, and must outlive the run.
struct FilesJob {
  std::vector<fs::path> files;
  fs::path folder;
  engine::ocr::OcrOptions options;
  const i18n::Catalog* catalog = nullptr;
};

std::string display_name(const fs::path& file) { return base::utf8::lossy(file.filename().string()); }

// The slot is checked here again although choose_files did so, since another run may have started
// while the two pickers were open.
void spawn_files(Ctx& ctx, FilesJob job, std::shared_ptr<const OcrRunners> runners) {
  if (ctx.jobs().busy(kFilesSlot)) return ctx.notices().notify(ocr_ui::kBusy, {});
  JobSpec spec;
  spec.name = "ocr_files";
  spec.thread = std::string(ocr_ui::kFilesThread);
  spec.slot = std::string(kFilesSlot);
  spec.busy = std::string(ocr_ui::kBusy);
  spec.progress = [](std::uint64_t done, std::uint64_t total) { return ocr_ui::file_progress_text(done, total); };
  spec.failed = std::string(ocr_ui::kStopped);
  auto shared = std::make_shared<const FilesJob>(std::move(job));
  auto work = [shared, runners](JobProgress& progress) -> base::Result<std::string, std::string> {
    // The summary comes out in the user's language.
    i18n::set_current(*shared->catalog);
    progress.total.store(shared->files.size());
    ocr_ui::FilesTally tally;
    auto engine = engine::ocr::shared_engine(shared->options.language);
    // Without an engine no file is tried, yet this counts as a finished run: the reason goes out
    // in the summary as a failure, not as an error.
    if (!engine.ok()) {
      tally.failures.push_back(engine.error());
      return ocr_ui::files_summary(tally);
    }
    // Stop is checked between files, so a file already begun is finished, and a cancelled run
    // still returns the summary of what it did.
    for (std::size_t k = 0; k < shared->files.size() && !progress.stop.stop_requested(); ++k) {
      // Files finished so far, not the one in hand: three files show 0, 1 and 2 while they are
      // read, then 3 after the loop.
      progress.done.store(k);
      const fs::path& file = shared->files[k];
      // The placeholder error lets the result outlive the try block; it is replaced by
      // recognize_one or the catch returns.
      base::Result<std::uint64_t, std::string> words = base::err(std::string());
      try {
        words = recognize_one(*runners, file, shared->folder, shared->options, engine.value());
      } catch (const std::exception&) {
        // What was written stays; the notice says how far it came.
        return base::err(std::string(i18n::tr(ocr_ui::kStopped)) + ". " + ocr_ui::files_summary(tally));
      }
      if (words.ok()) {
        ++tally.files;
        tally.words += words.value();
      } else {
        // A file that fails is noted by name and the loop goes on to the next.
        tally.failures.push_back(display_name(file) + ": " + words.error());
      }
    }
    progress.done.store(shared->files.size());
    return ocr_ui::files_summary(tally);
  };
  auto done = [](Ctx& c, base::Result<std::string, std::string> summary) {
    if (!summary.ok()) {
      // The worker's own text after an exception has a summary behind it and is already
      // translated, so it doesn't match here and is shown as it stands. The bare kStopped is the
      // text given in spec.failed.
      if (summary.error() == ocr_ui::kStopped) return c.notices().notify(ocr_ui::kStopped, {});
      return c.notices().show(summary.error());
    }
    c.notices().show(summary.value());
  };
  const base::Status<std::string> started =
      ctx.jobs().start<std::string>(std::move(spec), std::move(work), std::move(done));
  if (!started.ok()) return ctx.notices().show(started.error());
  ctx.jobs().frame(ctx);
}

// Asks for the files, then from that answer for the folder, and starts the job from the second
// answer. Dismissing either picker, which gives an empty list, ends the chain with nothing
// started. Each answer uses the Ctx it is handed and captures none.
void choose_files(Ctx& ctx, std::shared_ptr<ocr_ui::OcrSettings> settings, std::shared_ptr<const OcrRunners> runners) {
  if (ctx.jobs().busy(kFilesSlot)) return ctx.notices().notify(ocr_ui::kBusy, {});
  ctx.pickers().choose({.kind = PickerKind::OpenMany,
                        .title = std::string(i18n::tr("Choose PDF files to recognize")),
                        .filters = {pdf_filter()},
                        .typed = {"ocr_files_request", "Files", "", "Open", 420, nullptr, nullptr},
                        .about = OcrFilesChoice{}},
                       [settings, runners](Ctx& chosen_in, std::vector<fs::path> files) {
                         if (files.empty()) return;
                         // The options as they were when the files were chosen.
                         FilesJob job{std::move(files), {}, ocr_ui::options_of(*settings), &i18n::current()};
                         chosen_in.pickers().choose(
                             {.kind = PickerKind::ChooseFolder,
                              .title = std::string(i18n::tr("Choose a folder for the searchable files")),
                              .typed = {"ocr_folder_request", "Folder", {}, "Choose", 420, nullptr, nullptr},
                              .about = OcrFolderChoice{},
                              .waits = true},
                             [job = std::move(job), runners](Ctx& folder_in, std::vector<fs::path> folders) mutable {
                               if (folders.empty()) return;
                               job.folder = folders.front();
                               // The job is moved out of the lambda, which is why the lambda is
                               // mutable.
                               spawn_files(folder_in, std::move(job), runners);
                             });
                       });
}

}  // namespace

void OcrWorkflow::attach(CommandTable& commands, Requests& requests) {
  requests.answer<StartRecognition>([this](Ctx& ctx, StartRecognition) { start_document(ctx, *settings_, runners_); });
  commands.add("ocr.recognize_batch", {[this](Ctx& ctx) { choose_files(ctx, settings_, runners_); }, nullptr});
}

}  // namespace vl::desktop
