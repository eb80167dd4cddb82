/*
 * Runs one export from start to end on the worker and turns its outcome into the text for the
 * user. The kind of job selects one of three functions, which make their content from the snapshot
 * and hand each file to a shared Writer. The Writer counts files as they are written, and a
 * failure in it becomes the Ending that the function returns at once. The run_export function sets
 * the language and the progress first, and adds the folder to the text last.
 */
#include "export_job.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "engine/engine.hpp"
#include "engine/exporting.hpp"
#include "platform/unique_file.hpp"

namespace vl::desktop::export_ui {
namespace {

namespace exporting = engine::exporting;

// How the export ended: what it wrote, said with the folder by run_export,
// or why it stopped, which says where itself.
struct Ending {
  std::string text;
  // Stays false for a cancelled export too, so that run_export names the folder where the files
  // written so far are.
  bool stopped = false;
};

Ending stopped(std::string_view error) { return {stopped_text(error), true}; }

// Each file under its name or the first free numbered one; a failure as
// the stopped export's text: the folder that is not there, or the file's
// path and the system's text.
class Writer {
 public:
  // Keeps references only, so the job, the counter and the callback must outlive the writer;
  // outcome makes one for a single run.
  Writer(const ExportJob& job, std::atomic<std::uint64_t>& written, const std::function<void()>& after_file)
      : job_(job), written_(written), after_file_(after_file) {}

  // Returns nothing when the file was written, otherwise the ending that the caller must pass on
  // without writing more.
  std::optional<Ending> write(const std::string& name, base::ByteSpan bytes) {
    auto made = platform::write_unique(job_.folder, name, bytes, platform::staging::NameForm::Desktop);
    if (!made) {
      std::error_code error;
      // Asked only after a write has failed, to tell a missing folder from other errors. This
      // overload doesn't throw, and a folder that can't be examined counts as missing.
      if (!std::filesystem::is_directory(job_.folder, error)) {
        return Ending{missing_folder_text(job_.folder.string()), true};
      }
      return stopped((job_.folder / name).string() + ": " + made.error().code.message());
    }
    // Counted before the callback runs, so that after_file already finds this file in the count.
    ++written_;
    if (after_file_) after_file_();
    return std::nullopt;
  }

 private:
  const ExportJob& job_;
  std::atomic<std::uint64_t>& written_;
  const std::function<void()>& after_file_;
};

Ending page_images(const ExportJob& job, JobProgress& progress, Writer& writer, std::atomic<std::uint64_t>& written) {
  exporting::ExportSource source = exporting::ExportSource::from_snapshot(job.snapshot);
  const std::uint64_t total = job.pages.size();
  std::uint64_t reduced = 0;
  // Starts at infinity so that the first lowered page replaces it; it is used only when at least
  // one page was lowered.
  double smallest = std::numeric_limits<double>::infinity();
  for (std::uint64_t i = 0; i < total; ++i) {
    progress.done.store(i);
    // Checked before a page is drawn. Pages already written stay, and the text gives their number.
    if (progress.stop.stop_requested()) return {cancelled_text(written.load())};
    const std::uint64_t page = job.pages[i];
    auto bytes = exporting::page_image(source, page, job.options.resolution, job.options.format, job.options.quality);
    if (!bytes) return stopped(bytes.error());
    if (auto failed = writer.write(page_file_name(job.base, page, job.options.format), *bytes)) return *failed;
    const double drawn = exporting::effective_dpi(source, page, job.options.resolution);
    // With 300 asked for and two pages drawn at 200 and 150, two pages count as reduced and the
    // smallest ends at 150.
    if (exporting::lowered(drawn, job.options.resolution)) {
      ++reduced;
      smallest = std::min(smallest, drawn);
    }
  }
  progress.done.store(total);
  std::string message = images_text(total);
  if (reduced > 0) message += reduced_suffix(reduced, smallest);
  return {message};
}

Ending page_text(const ExportJob& job, JobProgress& progress, Writer& writer) {
  exporting::ExportSource source = exporting::ExportSource::from_snapshot(job.snapshot);
  // All pages go into one text and one file, so progress goes from 0 straight to the full count.
  auto text = exporting::pages_text(source, job.pages);
  if (!text) return stopped(text.error());
  if (auto failed = writer.write(text_file_name(job.base), base::as_bytes(*text))) return *failed;
  progress.done.store(job.pages.size());
  return {text_pages_text(job.pages.size())};
}

Ending embedded_images(const ExportJob& job, JobProgress& progress, Writer& writer,
                       std::atomic<std::uint64_t>& written) {
  // A session of its own over the snapshot's document bytes, which no
  // other thread touches.
  engine::Engine own;
  auto opened = own.open(job.name, std::nullopt, job.snapshot.document_bytes, job.password);
  if (!opened.ok()) return stopped(opened.error().message());
  auto extracted = exporting::extract_images(*own.document(opened.value()), job.pages, job.options.min_size);
  if (!extracted) return stopped(extracted.error());
  const std::vector<exporting::ExtractedImage>& images = extracted->images;
  // From here on progress counts images: this replaces the page count that run_export stored as
  // the total.
  progress.total.store(images.size());
  for (std::size_t k = 0; k < images.size(); ++k) {
    progress.done.store(k);
    if (progress.stop.stop_requested()) return {cancelled_text(written.load())};
    const exporting::ExtractedImage& image = images[k];
    // The number runs from 1 across the whole export and doesn't start again on each page.
    const std::string name = exporting::extracted_image_name(job.base, image.page, k + 1, image.file.extension);
    if (auto failed = writer.write(name, image.file.bytes)) return *failed;
  }
  progress.done.store(images.size());
  std::string message = images_text(images.size());
  // The suffix gets the number of all skipped images but the reason of the first one only.
  if (!extracted->skipped.empty()) message += skipped_suffix(extracted->skipped.size(), extracted->skipped[0].reason);
  return {message};
}

Ending outcome(const ExportJob& job, JobProgress& progress, std::atomic<std::uint64_t>& written,
               const std::function<void()>& after_file) {
  Writer writer(job, written, after_file);
  switch (job.kind) {
    case ExportKind::Image: return page_images(job, progress, writer, written);
    case ExportKind::Text: return page_text(job, progress, writer);
    case ExportKind::AllImages: return embedded_images(job, progress, writer, written);
  }
  // Reached only by a value outside the three kinds, and gives an empty text.
  return {};
}

}  // namespace

std::string run_export(const ExportJob& job, JobProgress& progress, std::atomic<std::uint64_t>& written,
                       const std::function<void()>& after_file) {
  // Comes before any text is built, so that the messages are in the language the job was started
  // with.
  i18n::set_current(job.catalog ? *job.catalog : i18n::english());
  progress.total.store(job.pages.size());
  progress.done.store(0);
  Ending ending = outcome(job, progress, written, after_file);
  return ending.stopped ? std::move(ending.text) : to_folder(ending.text, job.folder.string());
}

}  // namespace vl::desktop::export_ui
