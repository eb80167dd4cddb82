// Producing the bytes to store, and adopting them once stored. The engine
// itself never touches a file.
#include <algorithm>

#include "base/read_only_bytes.hpp"
#include "detail/failure.hpp"
#include "detail/new_document_file.hpp"
#include "detail/repaired_save.hpp"
#include "detail/revision.hpp"
#include "detail/save_dates.hpp"
#include "engine/engine.hpp"
#include "engine/source_document.hpp"
#include "model/page_index.hpp"
#include "preflight/fix.hpp"

namespace vl::engine {
namespace {

// A save under failure capture; any error becomes WriteFailed.
template <typename Save>
base::Result<FileBytes, EngineError> written(Save&& save) {
  // Failures come in two layers: the outer result holds what the capture caught, the inner one the
  // error the save itself returned. The inner one can be looked at only once the outer is known to
  // be good.
  auto saved = detail::capture_failure(std::forward<Save>(save));
  if (!saved.ok()) return base::err(EngineError(EngineError::WriteFailed{saved.error()}));
  if (!saved->ok()) return base::err(EngineError(EngineError::WriteFailed{saved->error().fmt()}));
  return std::make_shared<const base::ReadOnlyBytes>(std::move(saved->value().bytes));
}

// Pages taken out of a protected file stay as protected (keeps_security).
// A source whose protection its session set or removed is in its author's
// hands as well.
base::Status<EngineError> adopt_sources_security(cos::Document& document,
                                                 std::span<const cos::Document* const> sources) {
  // The first source that keeps its security decides for the new document, and later ones are not
  // looked at. With no such source the document is left as it was.
  for (const cos::Document* source : sources) {
    if (!keeps_security(*source)) continue;
    if (auto adopted = document.adopt_security(*source->effective_security_handler()); !adopted.ok()) {
      return base::err(EngineError(EngineError::WriteFailed{adopted.error().fmt()}));
    }
    break;
  }
  return base::ok_status<EngineError>();
}

// Either sign of encryption is enough: the view's flag or a security handler on the parsed
// document.
RecoverySnapshot snapshot_of(const Document& session) {
  const bool encrypted =
      session.view().encrypted || (session.parsed() && session.parsed()->document.security_handler() != nullptr);
  return RecoverySnapshot{session.id(),           session.name(), session.path(),
                          session.source_bytes(), encrypted,      session.revision()};
}

}  // namespace

// A session without a parsed document gives back its source bytes, and an unchanged one that was
// not repaired gives back its loaded bytes; neither runs a save. Otherwise the changes are written
// as an incremental update.
base::Result<FileBytes, EngineError> Engine::save_incremental_bytes(DocumentId id) {
  VL_TRY(Document * session, document_mut(id));
  if (!session->parsed_) return session->source_bytes_;
  // The tidied copy has to live as long as the reference below, which points into it when there is
  // one. The session's own document is not altered by the tidying.
  const std::optional<cos::Document> tidied = detail::with_stream_contents(session->parsed_->document);
  const cos::Document& doc = tidied ? *tidied : session->parsed_->document;
  // A repaired file's own bytes need the repair again: it is written anew
  // even when nothing changed.
  if (!doc.has_changes() && !detail::was_repaired(doc)) return doc.data();
  const cos::SaveOptions options = detail::with_metadata_dates(save_options(), doc);
  return written([&] { return doc.save_incremental(options); });
}

// Writes the whole file anew. A signed document is refused because its signatures cover byte
// ranges of the existing file, which a rewrite would not keep.
base::Result<FileBytes, EngineError> Engine::save_full_bytes(DocumentId id) {
  VL_TRY(Document * session, document_mut(id));
  if (session->is_signed()) return base::err(EngineError(EngineError::SignedFullSave{}));
  if (!session->parsed_) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason_}));
  const std::optional<cos::Document> tidied = detail::with_stream_contents(session->parsed_->document);
  const cos::Document& doc = tidied ? *tidied : session->parsed_->document;
  const cos::SaveOptions options = detail::with_metadata_dates(save_options(), doc);
  return written([&] { return doc.save(options); });
}

// Converts a copy, so the session and its undo history stay as they are whether or not the
// conversion succeeds. The document's permissions are checked as for the SaveAsPdfa edit, before
// any work is done.
base::Result<PdfaCopy, EngineError> Engine::pdfa_copy(DocumentId id, preflight::PdfaLevel level) const {
  const Document* session = document(id);
  if (!session) return base::err(EngineError(EngineError::NoSuchDocument{}));
  if (session->is_signed()) return base::err(EngineError(EngineError::SignedFullSave{}));
  if (!session->parsed_) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason_}));
  if (const auto permissions = session->parsed_->document.permissions()) {
    VL_CHECK(Edit(SaveAsPdfa{level}).required_permission(*permissions));
  }
  cos::Document copy = session->parsed_->document;
  auto fixed = detail::capture_failure([&] { return preflight::preflight_fix(copy, level); });
  if (!fixed.ok()) return base::err(EngineError(EngineError::Other{fixed.error()}));
  if (!fixed->ok()) return base::err(EngineError(EngineError::Other{fixed->error().fmt()}));
  PdfaCopy made{std::move(fixed->value().remaining), nullptr};
  // When problems remain, they are returned with null bytes, so a caller must look at the
  // remaining list before using the bytes.
  if (!made.remaining.empty()) return made;
  const std::optional<cos::Document> tidied = detail::with_stream_contents(copy);
  const cos::Document& doc = tidied ? *tidied : copy;
  const cos::SaveOptions options = detail::with_metadata_dates(save_options(), doc);
  VL_TRY(made.bytes, written([&] { return doc.save(options); }));
  return made;
}

// Takes the document over: once the security is adopted and the save has run, the document is
// handed to leave_finished, even if the save failed.
base::Result<FileBytes, EngineError> Engine::new_document_bytes(cos::Document document,
                                                                std::span<const cos::Document* const> sources) const {
  VL_CHECK(adopt_sources_security(document, sources));
  const cos::SaveOptions options = detail::with_metadata_dates(save_options(), document);
  auto bytes = written([&] { return document.save(options); });
  // Must follow the save, which reads the document through a reference and has finished by the
  // time written returns.
  leave_finished(std::make_shared<const cos::Document>(std::move(document)));
  return bytes;
}

namespace detail {

// The counterpart of new_document_bytes for output that goes to a sink instead of into memory. The
// document is likewise given up after the save, whatever its result.
base::Status<EngineError> write_new_document(const Engine& engine, cos::Document document,
                                             std::span<const cos::Document* const> sources, const cos::SaveSink& sink) {
  VL_CHECK(adopt_sources_security(document, sources));
  // The options of the engine's own saves.
  cos::SaveOptions options = cos::SaveOptions::defaults();
  options.modification_date = engine.modification_date_for_save();
  options = detail::with_metadata_dates(options, document);
  auto saved = capture_failure([&] { return cos::save_to(document, options, sink); });
  engine.leave_finished(std::make_shared<const cos::Document>(std::move(document)));
  if (!saved.ok()) return base::err(EngineError(EngineError::WriteFailed{saved.error()}));
  if (!saved->ok()) {
    // The error itself may be empty, in which case a general message stands in for it.
    const std::optional<cos::Error>& failure = saved->error();
    return base::err(EngineError(EngineError::WriteFailed{failure ? failure->fmt() : "the file could not be written"}));
  }
  return base::ok_status<EngineError>();
}

}  // namespace detail

// Reads the bytes back before anything takes them on, and leaves the session's document in place.
// For a session without a parsed document nothing is compared, and the result carries no document;
// adopt_saved tests for that.
base::Result<SavedBytes, EngineError> Engine::check_saved_bytes(DocumentId id, FileBytes bytes) const {
  const Document* session = document(id);
  if (!session) return base::err(EngineError(EngineError::NoSuchDocument{}));
  if (!session->parsed_) return SavedBytes(std::move(bytes), std::nullopt);
  const std::optional<std::string>& password = session->parsed_->passwords.file;
  auto read =
      detail::capture_failure([&] { return detail::read_saved_copy(session->parsed_->document, bytes, password); });
  if (!read.ok()) return base::err(EngineError(EngineError::ReopenFailed{read.error()}));
  if (!read->ok()) return base::err(EngineError(EngineError::ReopenFailed{read->error()}));
  // A file that opens yet has lost pages would replace the user's document
  // with less of it. The saved copy's walk goes on with it, for its readers
  // once it is the session's.
  model::PageIndex* shared = session->page_walk();
  // The session's shared walk does the count when there is one; otherwise a temporary index walks
  // the document just for this number.
  const std::size_t pages =
      shared ? shared->count(session->parsed_->document) : model::PageIndex().count(session->parsed_->document);
  auto saved_walk = std::make_shared<model::PageIndex>();
  const std::size_t saved_pages = saved_walk->count(read->value());
  // Any difference is refused, more pages as well as fewer: a 12-page document that reads back
  // with 11 is not accepted.
  if (saved_pages != pages) {
    return base::err(
        EngineError(EngineError::ReopenFailed{"the saved file's page count is " + std::to_string(saved_pages) +
                                              ", the document's " + std::to_string(pages)}));
  }
  return SavedBytes(std::move(bytes), std::move(*read).value(), std::move(saved_walk));
}

// Makes checked bytes the session's saved state. It cannot report failure and does not refresh the
// view or clear the history; its callers do what they need of that afterwards.
void Engine::adopt_saved(Document& session, SavedBytes saved, std::optional<std::filesystem::path> path) const {
  if (session.parsed_ && saved.document_) {
    // The old document has to be moved out before the next line overwrites it. The page walk is
    // replaced along with the document, since it was made over the saved copy.
    leave_finished(std::make_shared<const cos::Document>(std::move(session.parsed_->document)));
    session.parsed_->document = std::move(*saved.document_);
    session.adopt_page_walk(std::move(saved.pages_));
  }
  // The parse the pages were drawn from gives way to the saved file's.
  leave_finished(session.render_parse_);
  // Without a path the session keeps its present name and path.
  if (path) {
    const std::filesystem::path file_name = path->filename();
    // A path ending in a separator has an empty file name, so the whole path serves as the name.
    session.name_ = file_name.empty() ? path->string() : file_name.string();
    session.path_ = std::move(path);
  }
  // The present state becomes the one last saved.
  session.saved_state_ = session.state_;
  // Said by the save that kept them; the document now reads as saved.
  session.earlier_values_kept_ = false;
  detail::raise_revision(session.revision_);
}

// For bytes that check_saved_bytes has already read back, so they are not parsed a second time
// here.
base::Status<EngineError> Engine::mark_saved(DocumentId id, SavedBytes saved,
                                             std::optional<std::filesystem::path> path) {
  VL_TRY(Document * session, document_mut(id));
  adopt_saved(*session, std::move(saved), std::move(path));
  return session->refresh();
}

// If the check fails, the session keeps its document, path and saved state.
base::Status<EngineError> Engine::mark_saved(DocumentId id, FileBytes bytes,
                                             std::optional<std::filesystem::path> path) {
  VL_TRY(SavedBytes saved, check_saved_bytes(id, std::move(bytes)));
  return mark_saved(id, std::move(saved), std::move(path));
}

// The history is cleared only after the save has been adopted, so a failure on the way leaves undo
// and redo intact.
base::Status<EngineError> Engine::mark_saved_clear_history(DocumentId id, FileBytes bytes,
                                                           std::optional<std::filesystem::path> path) {
  VL_CHECK(mark_saved(id, std::move(bytes), std::move(path)));
  VL_TRY(Document * session, document_mut(id));
  if (session->parsed_) {
    session->parsed_->undo.clear();
    session->parsed_->redo.clear();
  }
  return base::ok_status<EngineError>();
}

// Adopts a signed file and drops the undo and redo steps made before it. Unlike mark_saved it does
// not refresh; it lists the signatures and marks the view as pending.
base::Status<EngineError> Engine::mark_signed(DocumentId id, FileBytes bytes,
                                              std::optional<std::filesystem::path> path) {
  VL_TRY(SavedBytes saved, check_saved_bytes(id, std::move(bytes)));
  VL_TRY(Document * session, document_mut(id));
  if (session->parsed_ && saved.document_) {
    // Has to come before adopt_saved, which moves both documents: here the session still holds the
    // one from before signing, and the saved copy is still at hand.
    session->verify_cache_->carry_timestamp_discovery(session->parsed_->document, *saved.document_);
  }
  adopt_saved(*session, std::move(saved), std::move(path));
  if (session->parsed_) {
    session->parsed_->undo.clear();
    session->parsed_->redo.clear();
    // Runs after the adoption, so that the list is taken from the signed file rather than the
    // document it replaced.
    session->list_signatures();
    session->view_pending_ = true;
  }
  return base::ok_status<EngineError>();
}

// Chooses which bytes to adopt, then goes through the same check as the other overload. A null or
// differing written file is not an error; the bytes are then joined from the parts in memory.
base::Status<EngineError> Engine::mark_signed(DocumentId id, const SignedParts& signed_file, FileBytes written,
                                              std::optional<std::filesystem::path> path) {
  const cos::SavedParts& parts = signed_file.file;
  // The file read back is the session's when it is what was written: the
  // appended part is compared, the unchanged part came from the session's
  // own file.
  const bool as_written = written && written->size() == parts.size() &&
                          std::ranges::equal(written->span().subspan(parts.unchanged_size()), parts.appended);
  FileBytes bytes = as_written ? std::move(written) : std::make_shared<const base::ReadOnlyBytes>(parts.joined());
  // Remembered before mark_signed, which takes the bytes over and lists the signatures.
  remember_signed_digest(id, bytes, signed_file.digest);
  return mark_signed(id, std::move(bytes), std::move(path));
}

// Drops all edits since the last save, together with the undo and redo steps.
base::Status<EngineError> Engine::revert(DocumentId id) {
  VL_TRY(Document * session, document_mut(id));
  if (!session->parsed_) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason_}));
  ParsedDocument& parsed = *session->parsed_;
  // The pending changes live only in the change table: the loaded bytes
  // are the last saved state.
  const cos::Document& current = parsed.document;
  // The fresh copy is read completely before the session is touched, so a failed read leaves the
  // edits and the history in place. It uses the file password and decode limit of the present
  // document.
  auto read = detail::capture_failure(
      [&] { return cos::Document::load_with_limit(current.data(), parsed.passwords.file, current.decode_limit()); });
  if (!read.ok() || !read->ok()) {
    return base::err(EngineError(EngineError::ReopenFailed{"the saved file can't be opened"}));
  }
  parsed.document = std::move(*read).value();
  parsed.undo.clear();
  parsed.redo.clear();
  // Follows the replacement of the document, so that the session's password is matched to the one
  // just loaded.
  session->sync_password();
  session->saved_state_ = session->state_;
  detail::raise_revision(session->revision_);
  return session->refresh();
}

// Returns changed sessions whose revision has moved since their last snapshot, and notes the
// revision at once. A session snapshotted at revision 7 is left out of later calls until its
// revision differs from 7.
std::vector<RecoverySnapshot> Engine::recovery_snapshots() {
  std::vector<RecoverySnapshot> out;
  for (const auto& session : documents_) {
    if (!session->changed() || session->revision_ == session->snapshot_revision_) continue;
    session->snapshot_revision_ = session->revision_;
    out.push_back(snapshot_of(*session));
  }
  return out;
}

// Every changed session is returned, including those recovery_snapshots has already handed out,
// and no revision is noted, so this does not affect what that method returns next.
std::vector<RecoverySnapshot> Engine::unsaved_snapshots() const {
  std::vector<RecoverySnapshot> out;
  for (const auto& session : documents_) {
    if (session->changed()) out.push_back(snapshot_of(*session));
  }
  return out;
}

// Turns an opened session into a recovered one under the given path, which replaces the old one
// even when it is empty. An unknown id is ignored.
void Engine::restore_from_recovery(DocumentId id, std::optional<std::filesystem::path> path) {
  auto found = document_mut(id);
  if (!found.ok()) return;
  Document* session = found.value();
  session->path_ = std::move(path);
  // With no saved state recorded, there is none for the recovered content to be equal to.
  session->saved_state_.reset();
  detail::raise_revision(session->revision_);
  // Taken after the raise, so recovery_snapshots passes over the session until its revision next
  // changes.
  session->snapshot_revision_ = session->revision_;
}

}  // namespace vl::engine
