// engine::Engine: the one object through which both programs do document
// work. It owns the open sessions, hands out their ids and keeps the few
// settings several operations need. It never opens, writes or renames a
// file: opening takes bytes, saving returns bytes (engine/save_file.hpp
// composes the write).
//
// Thread-safety: no locks; one thread at a time. Changes need the engine
// exclusively, queries need it shared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "annot/links.hpp"
#include "base/progress.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/limits.hpp"
#include "engine/comment_summary.hpp"
#include "engine/edit.hpp"
#include "engine/edit_context.hpp"
#include "engine/error.hpp"
#include "engine/new_documents.hpp"
#include "engine/optimizer.hpp"
#include "engine/prepared_edit.hpp"
#include "engine/session.hpp"
#include "engine/standards_edits.hpp"
#include "engine/text_recognition.hpp"
#include "js/outcome.hpp"
#include "render/inspect/open_document.hpp"
#include "sign/identity.hpp"
#include "sign/pdf_sign.hpp"

namespace vl::engine {

// Bytes produced by a save, read back and ready to become the session's new
// state. Made only by Engine::check_saved_bytes.
class SavedBytes {
 public:
  const FileBytes& bytes() const { return bytes_; }

 private:
  friend class Engine;
  SavedBytes(FileBytes bytes, std::optional<cos::Document> document, std::shared_ptr<model::PageIndex> pages = nullptr)
      : bytes_(std::move(bytes)), document_(std::move(document)), pages_(std::move(pages)) {}
  FileBytes bytes_;
  std::optional<cos::Document> document_;  // none for a view-only session
  // The page walk the check made of document_, handed on to the session.
  std::shared_ptr<model::PageIndex> pages_;
};

// A signed file as the session's file followed by the update signing
// appended, with the digest that was signed.
struct SignedParts {
  cos::SavedParts file;
  sign::pdf::RangeDigest digest;
};

// A bookmark's target page (0-based) and title.
struct BookmarkTarget {
  std::uint64_t page = 0;
  std::string title;
  auto operator<=>(const BookmarkTarget&) const = default;
};

// A web address found in a page's text with the rectangles of its lines.
using LinkCandidate = annot::links::AddressLinks;

// A form field proposed on a flat page: a text field or a check box named
// from its printed label, its rectangle in page space.
struct ProposedField {
  std::uint64_t page = 0;
  std::string name;
  cos::Rect rect;
  bool check_box = false;
  bool operator==(const ProposedField&) const = default;
};

// What the front end needs to keep a crash-recovery copy of a session.
struct RecoverySnapshot {
  DocumentId id = 0;
  std::string name;
  std::optional<std::filesystem::path> path;
  FileBytes bytes;
  bool encrypted = false;
  std::uint64_t revision = 0;  // the session's revision these bytes are of
};

class Engine {
 public:
  Engine() = default;
  // Waits, within kWorkerExitWait, for the workers of every renderer its
  // sessions started, so that none still reads a file when the process
  // ends.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- Sessions ------------------------------------------------------------
  const Document* document(DocumentId id) const;
  base::Result<Document*, EngineError> document_mut(DocumentId id);
  // The open sessions in opening order.
  std::vector<const Document*> documents() const;
  // Drops the session and its history; an unknown id is no error.
  void close(DocumentId id);

  // ---- Settings and clock ----------------------------------------------------
  // Installs a fixed clock (Unix seconds) for reproducible dates.
  void set_fixed_clock(std::function<std::int64_t()> clock) { fixed_clock_ = std::move(clock); }
  std::optional<std::int64_t> now_seconds() const;
  // Today: the fixed clock's date at UTC, else the local date; 1970-01-01
  // when no time can be had.
  CivilDate clock() const;
  bool javascript_enabled() const { return !javascript_disabled_; }
  void set_javascript_enabled(bool enabled) { javascript_disabled_ = !enabled; }
  // Whether saves write a new modification date; on until switched off.
  bool update_mod_date() const { return update_mod_date_.value_or(true); }
  void set_update_mod_date(bool on) { update_mod_date_ = on; }
  // The date pattern (engine/dates.hpp), "m/d/yyyy" when none is stored.
  std::string date_format() const { return date_pattern_.value_or("m/d/yyyy"); }
  // Checks the pattern and stores it trimmed ("m/d/yyyy" stores none); a
  // refused pattern leaves the setting as it was and gives the message.
  base::Status<std::string> set_date_format(std::string_view pattern);
  // The code of a date language in the table's spelling, or none.
  const std::optional<std::string>& date_language() const { return date_language_; }
  // Stores the table's spelling of the code, none without one; an unknown
  // code stores nothing and gives the message.
  base::Status<std::string> set_date_language(std::optional<std::string_view> code);
  // Today under the given pattern (checked) or the stored one, in the given
  // or stored language (English when unknown).
  base::Result<std::string, std::string> format_now(std::optional<std::string_view> pattern = std::nullopt,
                                                    std::optional<std::string_view> language = std::nullopt) const;
  // format_now, refused when the standard fonts cannot draw the text.
  base::Result<std::string, std::string> format_now_drawable(
      std::optional<std::string_view> pattern = std::nullopt,
      std::optional<std::string_view> language = std::nullopt) const;
  // The /ModDate a save writes: none when switched off or without a time.
  std::optional<std::string> modification_date_for_save() const;

  // ---- Opening -----------------------------------------------------------------
  // Reads the bytes with the file layer (for editing) and the viewing reader;
  // a file only the viewing reader can read opens for viewing only. A
  // decode limit below cos::kDecodeLimit makes the session read-only: it
  // can be viewed and listed but never saved.
  base::Result<DocumentId, render::inspect::OpenError> open(std::string name, std::optional<std::filesystem::path> path,
                                                            FileBytes bytes, std::optional<std::string> password,
                                                            std::uint64_t decode_limit = cos::kDecodeLimit);
  // For documents made in memory: changed, at revision 1. The password is
  // that of a new file that kept a source's security.
  base::Result<DocumentId, render::inspect::OpenError> open_bytes(std::string name, FileBytes bytes,
                                                                  std::optional<std::string> password = std::nullopt);

  // ---- Editing -------------------------------------------------------------------
  // Applies the edit on a working copy, which replaces the document only
  // when the whole edit succeeded; records it for undo. Edits that walk
  // many pages tell the progress their steps; one asked to stop fails with
  // "cancelled" and changes nothing.
  base::Status<EngineError> apply(DocumentId id, Edit edit, const base::Progress& progress = {});
  // apply in three steps, for an edit worked out on another thread:
  // prepare copies the session's document (refused as apply refuses an
  // edit it may not make), PreparedEdit::run works the edit out anywhere,
  // and commit makes it the session's state as one undo step. Commit
  // refuses an edit that failed, and one prepared from a state the session
  // has since left (an edit, undo, redo or save meanwhile).
  base::Result<PreparedEdit, EngineError> prepare(DocumentId id, Edit edit);
  base::Status<EngineError> commit(PreparedEdit prepared);
  // The signatures the edit would break, worked out on a copy of the
  // session's document before anything is applied; empty for a document
  // without signatures. Fails as apply would.
  base::Result<std::vector<BrokenSignature>, EngineError> signatures_broken_by(DocumentId id, Edit edit);
  // The label of the step undone or redone.
  base::Result<std::string, EngineError> undo(DocumentId id);
  base::Result<std::string, EngineError> redo(DocumentId id);

  // ---- Document JavaScript -------------------------------------------------------
  // Runs a script on the document: on its own (a console run) or as the
  // Mouse Up script of the named field. The fields it changed and the
  // forms it reset become one undo step, "Run JavaScript"; the script's own
  // failures come back inside the outcome, not as errors. A button of a
  // laid-out XFA form runs its click script instead, one step "Run form
  // script", whose outcome's error is the first the form's scripts gave.
  base::Result<::vl::js::ScriptOutcome, EngineError> run_javascript(DocumentId id, std::string_view script,
                                                                    const std::optional<std::string>& field);

  // ---- What the canvas shows, without changing the file ----------------------
  // Each answers whether anything changed; an unknown session changes
  // nothing. Hiding or showing comments raises the revision so that page
  // images are drawn anew.
  bool set_comments_hidden(DocumentId id, bool hidden);
  // The layer at that index of the view's layer list.
  bool set_layer_visible(DocumentId id, std::size_t layer, bool visible);
  // A document's own layer-state action: each entry turns its layer on
  // (state 0), off (1) or over (any other); with keep_radio_groups a layer
  // turned on turns the others of its radio-button groups off.
  bool apply_layer_states(DocumentId id, const std::vector<std::pair<std::uint8_t, cos::ObjectId>>& states,
                          bool keep_radio_groups);
  // Web addresses in the pages' text that no link covers yet, page by page
  // in text order, each with one rectangle (page space) per line it runs
  // over; what CreateLinks takes. Empty for an unknown session or one whose
  // bytes cannot be read for text.
  std::vector<LinkCandidate> find_unlinked_web_addresses(DocumentId id) const;
  // Fields for the fill-in areas of the pages (all pages when the list is
  // empty; indexes past the last page are dropped), page by page in reading
  // order, clear of existing widgets and named uniquely across the pages.
  // Changes nothing. A page whose content or text cannot be read offers
  // nothing.
  base::Result<std::vector<ProposedField>, EngineError> propose_form_fields(DocumentId id,
                                                                            std::span<const std::uint64_t> pages) const;
  // Adds what propose_form_fields proposes as one undo step "Detect form
  // fields" and gives the names in detection order; nothing proposed adds
  // no step.
  base::Result<std::vector<std::string>, EngineError> detect_form_fields(DocumentId id,
                                                                         std::span<const std::uint64_t> pages);
  // ---- Text recognition ------------------------------------------------------------
  // The job for the pages (all, in order, when the list is empty; indexes
  // past the last page dropped); none for an unknown session.
  std::optional<ocr::OcrJob> recognize_pages(DocumentId id, std::span<const std::uint64_t> pages,
                                             const ocr::OcrOptions& options) const;
  // The words of the results as one undo step "Recognize text" (none when
  // no result has words); gives the number of words applied. A result
  // whose page object is no longer at its index gets the error "the page
  // changed while its text was recognised" and loses its words.
  base::Result<std::uint64_t, EngineError> recognize_text(DocumentId id, std::span<ocr::PageResult> results);
  // The two above around a run from this thread against the shared
  // engine, whose load failure is the error; progress as recognize_job
  // reports it, and a run asked to stop applies nothing and fails with
  // "cancelled".
  base::Result<std::vector<ocr::PageResult>, EngineError> recognize_and_apply(DocumentId id,
                                                                              std::span<const std::uint64_t> pages,
                                                                              const ocr::OcrOptions& options,
                                                                              const base::Progress& progress = {});

  // The date-and-time line of review stamps at the engine's local time:
  // "By {name} at 3:07 pm, Jan 05, 2026", without "By {name} " when the
  // name is blank.
  std::string stamp_time_text(std::string_view name) const;

  // ---- Saving --------------------------------------------------------------------
  // The loaded bytes when nothing changed, else an incremental update of them.
  base::Result<FileBytes, EngineError> save_incremental_bytes(DocumentId id);
  // A full rewrite; refused for a signed document.
  base::Result<FileBytes, EngineError> save_full_bytes(DocumentId id);
  // A PDF/A copy of the session for the level: its document copied, the
  // fixes made on the copy, and what the copy still breaks; a full rewrite
  // of the copy when nothing is left. Refused as save_full_bytes refuses
  // and as the edit SaveAsPdfa is refused; the session is never changed.
  base::Result<PdfaCopy, EngineError> pdfa_copy(DocumentId id, preflight::PdfaLevel level) const;
  // Reads saved bytes back with the session's file password; nothing of the
  // session changes. Write the bytes only when this succeeds.
  base::Result<SavedBytes, EngineError> check_saved_bytes(DocumentId id, FileBytes bytes) const;
  // Makes checked bytes the session's state: new source, name and path from
  // the path, changed flag cleared, history kept.
  base::Status<EngineError> mark_saved(DocumentId id, SavedBytes saved, std::optional<std::filesystem::path> path);
  // check_saved_bytes, then mark_saved.
  base::Status<EngineError> mark_saved(DocumentId id, FileBytes bytes, std::optional<std::filesystem::path> path);
  // mark_saved, then the history is emptied (after signing).
  base::Status<EngineError> mark_saved_clear_history(DocumentId id, FileBytes bytes,
                                                     std::optional<std::filesystem::path> path);
  // mark_saved_clear_history with the signatures listed at once and the
  // rest of the view read from the bytes when the session is next looked up
  // (document, document_mut, documents): a signing tool answers with the
  // new signature alone and is often a script's last step.
  base::Status<EngineError> mark_signed(DocumentId id, FileBytes bytes, std::optional<std::filesystem::path> path);
  // mark_signed for a file written from signed's parts; written is that
  // file read back, taken for the session when it holds what was written
  // (else the parts joined are).
  base::Status<EngineError> mark_signed(DocumentId id, const SignedParts& signed_file, FileBytes written,
                                        std::optional<std::filesystem::path> path);
  // Back to the last saved bytes; the history is emptied.
  base::Status<EngineError> revert(DocumentId id);
  // A full rewrite of a document built in memory from the sources' pages;
  // no session is made. It keeps the security of the first source read
  // with its user password; sources read with the owner password (or not
  // encrypted) give a plain file.
  base::Result<FileBytes, EngineError> new_document_bytes(cos::Document document,
                                                          std::span<const cos::Document* const> sources) const;
  // Changed sessions not snapshotted at their current revision.
  std::vector<RecoverySnapshot> recovery_snapshots();
  // Every changed session as it is now, snapshotted or not; marks nothing.
  // For a front end that knows which copies it wrote (one that failed is
  // written again, and the last copies before the process ends).
  std::vector<RecoverySnapshot> unsaved_snapshots() const;
  // After opening a recovery copy: it belongs to path (none for a document
  // that never had a file) and is unsaved.
  void restore_from_recovery(DocumentId id, std::optional<std::filesystem::path> path);
  // The session's file-layer document, for whole-document operations.
  base::Result<const cos::Document*, EngineError> parsed_document(DocumentId id) const;

  // ---- Optimisation ----------------------------------------------------------------
  // The job for a smaller copy (run it anywhere with optimizer::run_job_guarded):
  // refused for an unknown, a signed (the result is a full rewrite) or an
  // unreadable session, in that order. The session is never changed.
  base::Result<optimizer::OptimizeJob, EngineError> prepare_optimize(
      DocumentId id, const optimize::OptimizeOptions& options, std::vector<redact::SanitizeCategory> categories) const;
  // prepare_optimize, then the job on this thread, its stages told to the
  // progress as stages_as_progress tells them; a stop asked fails with
  // "cancelled" and makes no bytes.
  base::Result<optimizer::Outcome, EngineError> optimize(DocumentId id, const optimize::OptimizeOptions& options,
                                                         std::vector<redact::SanitizeCategory> categories,
                                                         const base::Progress& progress = {}) const;
  // The bytes of the copy made with the default options.
  base::Result<FileBytes, EngineError> reduce_to_bytes(DocumentId id) const;

  // ---- Signing -------------------------------------------------------------------
  // The signed file: the session's file followed by one incremental update
  // holding the signature. An empty signing time becomes
  // signing_time_text(). The session is not changed: the caller writes the
  // bytes and hands them to mark_saved_clear_history or mark_signed.
  base::Result<FileBytes, EngineError> sign_document(DocumentId id, const sign::Identity& identity,
                                                     sign::pdf::SignOptions options) const;
  // The same in its parts, the session's file shared rather than copied,
  // for a caller that writes them one after the other.
  base::Result<SignedParts, EngineError> sign_document_parts(DocumentId id, const sign::Identity& identity,
                                                             sign::pdf::SignOptions options) const;
  // The engine clock as a PDF date with the local offset (+01'00'), or
  // ending "Z" on a fixed clock or at UTC.
  std::string signing_time_text() const;
  // The certificates signatures are trusted through; none until set.
  const std::shared_ptr<const std::vector<sign::x509::Certificate>>& trusted_certificates() const { return trusted_; }
  // Every open document's signatures are verified again.
  void set_trusted_certificates(std::shared_ptr<const std::vector<sign::x509::Certificate>> list);
  // The trusted list (or, with replace, an empty one) followed by each
  // certificate of added whose bytes it does not hold yet, in order; set
  // as above.
  void trust_certificates(std::vector<sign::x509::Certificate> added, bool replace = false);

  // ---- Whole documents ---------------------------------------------------------
  // The pages the session's top-level bookmarks jump to, with their
  // titles, ordered by page and on one page in bookmark order, each pair
  // once; nested bookmarks and bookmarks that jump to no page are left out. Read from the parsed document (the view's
  // outline when there is none); empty for an unknown id. Splitting by bookmarks starts here.
  std::vector<BookmarkTarget> outline(DocumentId id) const;

  // The inputs' chosen pages, in input order, in one new document with one
  // closed bookmark per file holding its own bookmarks, and the files'
  // attachments. Inputs with equal keys are one file, read once (with the
  // password of the first of them) and copied together; keys and passwords
  // line up with the inputs (a missing key: a file of its own; a missing
  // password: none). CantUse for a file that can't be read or whose pages
  // may not be copied; Input "{name}: {reason}" for a bad page range. A
  // step follows each file copied; a stop asked between files fails with
  // "cancelled" and makes no bytes. The new file has no password: a
  // password only reads its input.
  base::Result<CombinedFile, EngineError> combine(std::span<const DocumentInput> inputs,
                                                  std::span<const std::string> keys,
                                                  std::span<const std::optional<std::string>> passwords,
                                                  const base::Progress& progress = {}) const;
  // The same with every input copied on its own (inputs with the same
  // bytes and password are still read once).
  base::Result<CombinedFile, EngineError> merge_inputs(std::span<const DocumentInput> inputs,
                                                       std::span<const std::optional<std::string>> passwords,
                                                       const base::Progress& progress = {}) const;
  // The documents combining and new_document_bytes read and built go to
  // leave once their bytes are made, instead of being freed one object at a
  // time: a program about to end lets the system take them back in one go.
  // Unset: freed at once.
  void set_leave_finished(std::function<void(std::shared_ptr<const void>)> leave) {
    leave_finished_ = std::move(leave);
  }
  // Hands object to the function set above, or drops it.
  void leave_finished(std::shared_ptr<const void> object) const;
  // The session's pages cut by the plan into new documents, in page order.
  // Refused (NotPermitted "splitting the document") when the file's
  // security allows neither assembling nor changing it; the first failure
  // stops the split, and no partial list is returned. split_each steps
  // after each piece (pieces done of all), and a stop asked between pieces
  // fails with "cancelled".
  base::Result<std::vector<SplitPiece>, EngineError> split(DocumentId id, const SplitPlan& plan) const;
  // As split, but each piece goes to take as soon as it is made and is not
  // kept, so that a long document's pieces are never all held at once. The
  // first failure stops the split; the pieces taken before it stay taken.
  using SplitSink = std::function<void(SplitPiece)>;
  base::Status<EngineError> split_each(DocumentId id, const SplitPlan& plan, const SplitSink& take,
                                       const base::Progress& progress = {}) const;
  // Pieces of consecutive pages, each no larger than max_bytes where the
  // pages allow it: each page is measured as a document of its own, and a
  // page larger than the limit makes a piece alone.
  base::Result<std::vector<SplitPiece>, EngineError> split_by_size(DocumentId id, std::uint64_t max_bytes) const;
  // A new document of the listed pages (0-based, in that order) with what
  // they need. NotPermitted "extracting pages" as for splitting.
  base::Result<FileBytes, EngineError> extract_pages(DocumentId id, std::span<const std::uint64_t> pages) const;

  // ---- New documents -------------------------------------------------------------
  // count pages of width × height points (3..14400 a side, 1..10000 pages).
  base::Result<FileBytes, EngineError> create_blank(double width, double height, std::uint32_t count) const;
  // One page per image (every image of a TIFF), in order, at the DPI when
  // given (1..1200) or at each image's own; the inputs' page ranges are not
  // read.
  base::Result<FileBytes, EngineError> create_from_images(std::span<const DocumentInput> images,
                                                          std::optional<double> dpi) const;
  base::Result<FileBytes, EngineError> create_from_image_bytes(std::span<const DocumentInput> images) const;
  // The text on US Letter pages in 11-point Helvetica (characters it lacks
  // in installed fonts, embedded), titled name, with the warnings of
  // characters that could not be shown.
  base::Result<NewText, EngineError> create_text(std::string_view name, std::string_view text) const;
  // The same without the warnings, for text the program wrote itself.
  base::Result<FileBytes, EngineError> create_from_bytes(std::string_view name, std::string_view text) const;
  // The document's comment summary (engine/comment_summary.hpp) as a new
  // PDF titled "Summary of Comments on {name}".
  base::Result<FileBytes, EngineError> summarize_comments(DocumentId id, SummaryOrder order) const;

 private:
  base::Result<DocumentId, render::inspect::OpenError> load(std::string name, std::optional<std::filesystem::path> path,
                                                            FileBytes bytes, std::optional<std::string> password,
                                                            std::uint64_t decode_limit);
  cos::SaveOptions save_options() const;
  // The digest signing made of bytes, for the session's signature list.
  void remember_signed_digest(DocumentId id, const FileBytes& bytes, sign::pdf::RangeDigest made) const;
  // mark_saved but the refresh: the checked bytes become the session's
  // state.
  void adopt_saved(Document& session, SavedBytes saved, std::optional<std::filesystem::path> path) const;
  // The session's document when its security lets pages be copied out;
  // action names the refused operation.
  base::Result<const cos::Document*, EngineError> assembled_document(DocumentId id, const char* action) const;
  base::Status<EngineError> split_ranges(const cos::Document& document, const SplitPlan& plan, const SplitSink& take,
                                         const base::Progress& progress = {}) const;
  base::Result<std::vector<SplitPiece>, EngineError> split_ranges(const cos::Document& document,
                                                                  const SplitPlan& plan) const;

  std::vector<std::unique_ptr<Document>> documents_;
  // Workers of closed sessions' renderers that had not finished.
  std::vector<render::raster::WorkerHandle> retired_workers_;
  std::optional<std::string> date_pattern_;
  std::optional<std::string> date_language_;
  DocumentId next_id_ = 0;
  std::function<std::int64_t()> fixed_clock_;
  std::shared_ptr<const std::vector<sign::x509::Certificate>> trusted_;
  std::function<void(std::shared_ptr<const void>)> leave_finished_;
  bool javascript_disabled_ = false;
  std::optional<bool> update_mod_date_;
};

// An input file as a PDF: a PDF is read once to prove it usable and given
// back unchanged; an image becomes a one-image document, a .txt or .text
// file a text document titled with its name's stem. CantUse "couldn't use
// {name}: ..." for any other file and for one that can't be read.
base::Result<ConvertedInput, EngineError> convert_to_pdf(const Engine& engine, std::string_view name, FileBytes bytes);

}  // namespace vl::engine
