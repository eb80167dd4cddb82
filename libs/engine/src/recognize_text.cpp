// The engine side of text recognition: jobs copied out of a session, and
// their results applied as one undo step.
#include "detail/chosen_pages.hpp"
#include "engine/engine.hpp"
#include "forms/read_fields.hpp"

namespace vl::engine {

// Recognition is split so that the slow part needs no session: recognize_pages gathers what a job
// reads, and recognize_text takes the results back later, when the document may have changed. The
// page ids recorded in the job tie the two together. recognize_and_apply runs both around
// recognize_job in one call.
std::optional<ocr::OcrJob> Engine::recognize_pages(DocumentId id, std::span<const std::uint64_t> pages,
                                                   const ocr::OcrOptions& options) const {
  const Document* session = document(id);
  if (session == nullptr) return std::nullopt;
  ocr::OcrJob job;
  job.geometry = session->view().pages;
  const std::uint64_t count = job.geometry.size();
  job.pages = detail::chosen_pages(pages, count);
  // One entry for every page of the document, chosen or not, so the index is the page number.
  for (std::uint64_t p = 0; p < count; ++p) {
    job.scan_resolutions.push_back(ocr::scan_resolution(job.pages, *session, p));
  }
  if (const ParsedDocument* parsed = session->parsed()) job.page_ids = forms::page_ids(parsed->document);
  job.options = options;
  job.bytes = session->render_bytes();
  job.render_options = session->render_options();
  return job;
}

// Returns the number of words applied, without those of refused results.
base::Result<std::uint64_t, EngineError> Engine::recognize_text(DocumentId id, std::span<ocr::PageResult> results) {
  const Document* session = document(id);
  if (session == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  const ParsedDocument* parsed = session->parsed();
  if (parsed == nullptr) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason()}));
  const std::vector<cos::ObjectId> ids = forms::page_ids(parsed->document);
  std::vector<Edit> edits;
  std::uint64_t words = 0;
  for (ocr::PageResult& result : results) {
    if (result.words.empty()) continue;
    // Pages may have been moved, deleted or replaced while the job ran.
    if (result.page >= ids.size() || ids[result.page] != result.page_id) {
      result.words.clear();
      result.error = "the page changed while its text was recognised";
      continue;
    }
    words += result.words.size();
    // The words are copied, not moved: callers still read them from the results.
    edits.emplace_back(RecognizeText{result.words, result.page});
  }
  // Nothing left to apply gives 0 and adds no empty step to undo.
  if (edits.empty()) return words;
  VL_CHECK(apply(id, Batch{"Recognize text", std::move(edits)}));
  return words;
}

base::Result<std::vector<ocr::PageResult>, EngineError> Engine::recognize_and_apply(
    DocumentId id, std::span<const std::uint64_t> pages, const ocr::OcrOptions& options,
    const base::Progress& progress) {
  const Document* session = document(id);
  if (session == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  if (!session->parsed()) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason()}));
  auto engine = ocr::shared_engine(options.language);
  if (!engine) return base::err(EngineError(EngineError::Other{engine.error()}));
  // Empty only for an unknown id, which was ruled out above, so the job is dereferenced unchecked.
  const std::optional<ocr::OcrJob> job = recognize_pages(id, pages, options);
  ocr::OcrResult result = ocr::recognize_job(*job, *engine, progress);
  if (progress.stop_requested()) return base::err(EngineError(EngineError::Other{std::string(ocr::kCancelled)}));
  VL_CHECK(recognize_text(id, result.pages));
  return std::move(result.pages);
}

}  // namespace vl::engine
