// Recognition of a file that is not open: an engine of its own, every
// page, the result saved as an incremental update.
#include "engine/engine.hpp"

namespace vl::engine::ocr {

// Runs the whole course on bytes that no session holds: open, recognise, apply, save, check. Each
// step that fails ends the call with its message, so a returned FileOcr always comes from a
// finished run. When no words were applied, its bytes are the ones passed in.
base::Result<FileOcr, std::string> recognize_file(std::string name, FileBytes bytes, const OcrOptions& options,
                                                  const SharedEngine& engine, const base::Progress& progress) {
  Engine own;
  auto opened = own.open(std::move(name), std::nullopt, bytes, std::nullopt);
  if (!opened) return base::err(opened.error().message());
  const DocumentId id = *opened;
  const Document* session = own.document(id);
  if (const auto& reason = session->not_editable_reason()) return base::err(*reason);
  const std::optional<OcrJob> job = own.recognize_pages(id, {}, options);
  if (!job) return base::err(std::string("the document could not be read"));
  FileOcr out{recognize_job(*job, engine, progress), bytes};
  // Asked before anything is applied, so a stopped job's partial result is never saved.
  if (progress.stop_requested()) return base::err(std::string(kCancelled));
  // Also edits the pages in place: a result it refuses loses its words and gains an error.
  auto applied = own.recognize_text(id, out.result.pages);
  if (!applied) return base::err(applied.error().message());
  if (*applied > 0) {
    auto saved = own.save_incremental_bytes(id);
    if (!saved) return base::err(saved.error().message());
    auto checked = own.check_saved_bytes(id, std::move(saved).value());
    if (!checked) return base::err(checked.error().message());
    out.bytes = checked->bytes();
  }
  return out;
}

}  // namespace vl::engine::ocr
