// engine::Document: one open document session. It holds the file-layer
// document that edits change (when the file could be parsed for editing)
// with its undo and redo history, the viewing reader's record that panels
// and the canvas read, the bytes it all came from, the renderer that draws
// its pages, the signature listing, and a revision counter that grows
// whenever anything may have changed.
//
// Thread-safety: a session belongs to its engine and to the one thread that
// uses the engine; other threads get copies of its shared immutable parts
// (source and render bytes, render options, signature list), never the
// session.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "a11y/alt.hpp"
#include "a11y/rules.hpp"
#include "annot/comment_list.hpp"
#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "crypt/permissions.hpp"
#include "edit/images.hpp"
#include "edit/objects.hpp"
#include "edit/text/paragraphs.hpp"
#include "engine/edit.hpp"
#include "engine/error.hpp"
#include "engine/file_bytes.hpp"
#include "engine/protection.hpp"
#include "engine/script_outcome.hpp"
#include "engine/signature_effects.hpp"
#include "forms/field.hpp"
#include "forms/scripting/script_edits.hpp"
#include "measure/annotation.hpp"
#include "measure/snap.hpp"
#include "model/page_index.hpp"
#include "optimize/audit.hpp"
#include "organize/boxes.hpp"
#include "organize/view.hpp"
#include "preflight/finding.hpp"
#include "preflight/level.hpp"
#include "redact/sanitize.hpp"
#include "render/inspect/opened_document.hpp"
#include "render/raster/render_service.hpp"
#include "render/raster/renderer.hpp"
#include "render/render_options.hpp"
#include "sign/pdf_verify.hpp"
#include "sign/x509.hpp"

namespace vl::engine {

namespace xfa {
struct ScriptState;
}

using DocumentId = std::uint64_t;

// One step of the history: the document and passwords on the other side of
// the change.
struct UndoEntry {
  std::string label;
  cos::Document document;
  Passwords passwords;
  EditScope scope = EditScope::Document;
  // The session's number for the state the entry holds (Document::changed).
  std::uint64_t state = 0;
};

// The editable part of a session.
struct ParsedDocument {
  cos::Document document;
  std::deque<UndoEntry> undo;  // oldest first, at most kMaxUndoSteps
  std::deque<UndoEntry> redo;  // the most recently undone last
  Passwords passwords;
};

class Engine;

// What a full refresh reads from the parsed document: the bytes of its
// state, the viewing reader's record of them with its parse, and the bytes
// the pages are drawn from. derive_view reads nothing but the document, so
// it may run on any thread that may read it; same_password: the document
// was loaded with the password the view opens it with.
struct DerivedView {
  FileBytes bytes;
  render::inspect::OpenedDocument view;
  std::shared_ptr<const interp::Document> parse;
  FileBytes drawn;
};
base::Result<DerivedView, EngineError> derive_view(const cos::Document& file,
                                                   const std::optional<std::string>& password, bool same_password);

struct ExportedImage {
  std::string extension;  // "jpg" or "png"
  base::ByteVec bytes;
};

class Document {
 public:
  DocumentId id() const { return id_; }
  const std::string& name() const { return name_; }
  const std::optional<std::filesystem::path>& path() const { return path_; }
  // The bytes of the current state as of the last refresh.
  const FileBytes& source_bytes() const { return source_bytes_; }
  // The password the viewing reader opens the bytes with.
  const std::optional<std::string>& password() const { return password_; }
  // Why the file layer could not parse the file; set exactly when there is
  // no parsed document.
  const std::optional<std::string>& not_editable_reason() const { return not_editable_reason_; }
  const ParsedDocument* parsed() const { return parsed_ ? &*parsed_ : nullptr; }
  // Its font list is empty: fonts() reads it.
  const render::inspect::OpenedDocument& view() const { return view_; }
  // The fonts the document uses, as the opening lists them, read from
  // source_bytes() on first use and kept until the view is read again:
  // only a dialog and a report ask, and on a book of many fonts the list
  // took a third of the opening and of every refresh after an edit.
  const std::vector<render::inspect::FontInfo>& fonts() const;
  // Every signature field verified against the engine's trusted
  // certificates, as of the last open, save, undo, redo or trust change.
  const std::shared_ptr<const std::vector<sign::pdf::SignatureInfo>>& signatures() const { return signatures_; }
  // The bytes the pages are drawn from.
  const FileBytes& render_bytes() const { return render_bytes_; }
  // What the pages are drawn with besides their bytes: the view password,
  // the hide-comments switch and the layers the user switched. The user's
  // choices outlive refreshes.
  const render::RenderOptions& render_options() const { return render_options_; }
  bool comments_hidden() const { return render_options_.hide_comments; }
  std::uint64_t revision() const { return revision_; }
  // Whether the document's state differs from the one last saved or
  // opened: stepping back (or forward) to that state reads as unchanged.
  bool changed() const { return state_ != saved_state_; }
  // The next save writes the file anew, with no earlier revisions: an edit
  // (redaction, flattening, clearing the form, deleting pages...) left
  // objects behind that an appended update would keep in the file.
  bool save_rewrites_file() const;
  // An edit of that kind was kept as an update of a signed file, to keep
  // its signatures: the earlier values stay readable in the file until it
  // is written anew.
  bool save_keeps_earlier_values() const { return earlier_values_kept_; }
  // revision XOR (id << 48): names one state of one session.
  std::uint64_t version_key() const { return revision_ ^ (id_ << 48); }

  // What keeping an XFA form's data and fields in step reported: on
  // opening, the values taken from the data; after an edit, what the last
  // write into the data left out. Empty for other documents.
  const std::vector<std::string>& form_messages() const { return form_messages_; }
  // What the last edit had to tell beyond success (what applying marks
  // could not reach, say); empty after one that had nothing to tell.
  const std::vector<std::string>& edit_notes() const { return edit_notes_; }
  // What the last edit did to signatures that allowed every change until
  // then and do not allow it (broken_signature_warning, one each); empty
  // when it broke none.
  const std::vector<std::string>& signature_warnings() const { return signature_warnings_; }
  // The signatures that allow the parsed document's changes so far and
  // would not allow after, this session's document with more changes.
  std::vector<BrokenSignature> broken_signatures(const cos::Document& after) const;
  // What the last edit imported into the form; none after any other edit.
  const std::optional<FormImport>& form_import() const { return form_import_; }
  // What laying a dynamic XFA form out on opening produced; none when the
  // document was not laid out as it opened.
  struct XfaLayoutReport {
    std::vector<std::string> warnings;
    std::uint64_t pages = 0;
    std::uint64_t fields = 0;
    bool operator==(const XfaLayoutReport&) const = default;
  };
  const std::optional<XfaLayoutReport>& xfa_layout() const { return xfa_layout_; }
  // The file as it came when opening laid its dynamic XFA form out: its
  // pages are those it shows to readers that can't lay the form out (a
  // placeholder, often), which the document no longer has. Null otherwise.
  const FileBytes& placeholder_bytes() const { return placeholder_bytes_; }
  // Whether a laid-out XFA form's scripts run in this session (they stop
  // for good once one ran too long), and what they showed and asked for
  // the last time they ran.
  bool has_form_scripts() const { return xfa_scripts_ != nullptr; }
  const ScriptOutcome& script_outcome() const { return script_outcome_; }

  // ---- Permissions: all false for an unreadable session but can_print ----
  bool is_readable() const { return parsed_.has_value(); }
  // None when unreadable or not encrypted.
  std::optional<crypt::Permissions> permissions() const;
  bool can_change_pages() const;
  bool can_edit_content() const;
  bool can_comment() const;
  bool can_fill_forms() const;
  bool has_full_permissions() const;
  bool can_print() const;

  // ---- Reads that answer nothing for an unreadable session ----
  std::vector<std::string> load_warnings() const;
  // A document information entry (Title, Author, ...) as text.
  std::optional<std::string> info_entry(std::string_view key) const;
  // The five boxes of every page in page order; none when the page list
  // can't be read either.
  std::optional<std::vector<organize::boxes::PageBoxes>> page_boxes() const;
  // Page mode and layout, the opening page and zoom, the language and the
  // viewer preferences.
  std::optional<organize::view::InitialView> initial_view() const;
  // What sanitising would remove: a count per category, in category
  // order; empty when unreadable.
  std::vector<redact::sanitize::CategoryCount> hidden_information() const;
  // The accessibility check of the current state; none when unreadable.
  std::optional<a11y::Report> check_accessibility(const a11y::CheckOptions& options) const;
  // The figures of the tag tree with their pages and drawn areas; empty
  // when unreadable.
  std::vector<a11y::alt::Figure> figure_elements() const;
  // The decoded bytes of the index-th of view().attachments, read from the
  // current state; the error is a user-facing text.
  base::Result<base::ByteVec, std::string> attachment_bytes(std::size_t index) const;
  // The document-level JavaScripts by name; empty when unreadable.
  std::vector<forms::scripting::DocumentScript> document_scripts() const;
  // The terminal form fields in the form reader's order; while a laid-out
  // XFA form's scripts run, the buttons with a click script carry an empty
  // script action (a click runs the form's script). Empty when unreadable.
  std::vector<forms::Field> fields() const;
  // The same list, shared by every reader of one revision: reading it
  // walks every page's annotations, and several panels and tools ask in the
  // same frame. Hold it no longer than the current revision.
  std::shared_ptr<const std::vector<forms::Field>> field_list() const;
  // What keeps the document from the PDF/A level; empty when unreadable.
  std::vector<preflight::Finding> preflight(preflight::PdfaLevel level) const;
  // The PDF/A identification its XMP metadata states.
  std::optional<preflight::PdfaId> pdfa_status() const;
  // That, its PDF/UA part and its output intents.
  std::optional<preflight::Conformance> pdfa_conformance() const;
  // How the bytes divide among the kinds of content, against the size of
  // the source bytes; empty when unreadable.
  std::vector<optimize::audit::AuditEntry> space_audit() const;
  std::optional<std::string> undo_label() const;
  std::optional<std::string> redo_label() const;
  std::size_t comment_count() const { return view_.annotations.size(); }
  // The look of the comment at (page, position in Annots); none when
  // unreadable or there is no such comment.
  std::optional<annot::CommentProperties> comment_style(std::uint64_t page, std::uint64_t index) const;
  // The page's text lines and paragraphs as text editing counts them;
  // empty when unreadable, past the last page or over the content bounds.
  std::vector<edit::text::TextLine> page_text_runs(std::uint64_t page) const;
  std::vector<edit::text::Paragraph> page_paragraphs(std::uint64_t page) const;
  bool is_signed() const {
    return signatures_ && std::any_of(signatures_->begin(), signatures_->end(),
                                      [](const sign::pdf::SignatureInfo& s) { return s.is_signed; });
  }
  // The window and tab title: the document's title when its viewer
  // preferences ask for it and it is no placeholder, else the name.
  std::string display_title() const;
  std::optional<SecurityInfo> security() const;
  // A displacement measured on the displayed page, in page space; fails
  // with "the page no longer exists" or "the move must be finite and
  // non-zero".
  base::Result<std::pair<double, double>, std::string> page_displacement(std::size_t page, double dx, double dy) const;
  // The images and form artwork the page's own content draws, in drawing
  // order; none when unreadable or the page can't be read.
  std::vector<edit::images::ImageObject> page_images(std::size_t page) const;
  // What the user can select on the page to move together (added items,
  // paragraphs, images), or the refusal's text ("the document can't be
  // read" when it can't).
  base::Result<std::vector<edit::objects::PageObject>, std::string> page_objects(std::size_t page) const;
  // Measuring: the measurement annotations with their readings, the scale
  // in force at a page-space point, the page's snap geometry, and points
  // between the displayed page (from its top-left corner, y down) and page
  // space. The refusal's text: "the document can't be read" when it can't,
  // else the measuring library's.
  base::Result<measure::MeasurementList, std::string> measurements() const;
  base::Result<measure::Scale, std::string> page_scale(std::size_t page, measure::Point point) const;
  base::Result<measure::snap::SnapGeometry, std::string> snap_geometry(std::size_t page) const;
  base::Result<measure::Point, std::string> page_point_to_pdf(std::size_t page, measure::Point point) const;
  base::Result<measure::Point, std::string> pdf_point_to_page(std::size_t page, measure::Point point) const;
  // "Save Image As": the image at that position of page_images as a file
  // body, "jpg" (stored JPEG data unchanged) or "png"; the refusal's text.
  base::Result<ExportedImage, std::string> export_image(std::size_t page, std::size_t index) const;

  // ---- Drawing pages ----
  // The renderer of the canvas: render_worker_count() workers over the
  // render bytes and options, started on first use and replaced whenever
  // they change (the Info refresh keeps it), when the one replaced is
  // closed. Hold it no longer than the current revision.
  std::shared_ptr<render::raster::RenderService> render_service();
  // A renderer on the calling thread over the same bytes and options, for
  // one-off pages and batch work.
  render::raster::Renderer page_renderer() const;
  // The view's layer list (each layer's key and visibility) becomes the
  // render options' layer states, and the renderer is made again.
  void rebuild_renderer();

  // ---- Refreshing the derived members after the parsed document changed ----
  base::Status<EngineError> refresh();
  base::Status<EngineError> refresh_scoped(EditScope scope);
  // The session's password follows the view password of the parsed document.
  void sync_password();

 private:
  friend class Engine;
  Document(DocumentId id, std::string name, std::optional<std::filesystem::path> path, FileBytes bytes,
           render::inspect::OpenedDocument view)
      : id_(id),
        name_(std::move(name)),
        path_(std::move(path)),
        source_bytes_(std::move(bytes)),
        view_(std::move(view)) {}

  // The bytes of the parsed document's current state: the loaded bytes, or
  // an incremental update of them.
  base::Result<FileBytes, EngineError> current_bytes() const;
  // The second half of a full refresh: the derived view becomes the
  // session's, the user's layer choices kept.
  void install_view(DerivedView derived);
  void list_signatures();
  // The page walk of the parsed document while it holds no changes, shared
  // by the engine's readers of it (the saved-copy check, the signature
  // list): the pages of an unchanged load are its bytes', so the walk is
  // kept with them. Null when the document has changes or no walk was
  // made for its bytes; page_walk_mut makes one.
  model::PageIndex* page_walk() const;
  model::PageIndex* page_walk_mut();
  // Makes walk the parsed document's, when it was made of that document.
  void adopt_page_walk(std::shared_ptr<model::PageIndex> walk);
  // The walk of the viewing reader's parse when that read the parsed
  // document's own bytes as they are and none is kept yet: the tree is
  // walked once for the view and the engine's readers.
  void adopt_parse_walk(const std::shared_ptr<const interp::Document>& parse);
  // The refresh mark_signed left for the next lookup. A failure keeps the
  // view as it was, as a failed refresh does.
  void read_pending_view();
  // New render bytes; the renderer over the old ones is dropped. parse:
  // the opening's parse when it was made from the bytes the pages are drawn
  // from, handed on to the renderers.
  void set_render_bytes(FileBytes bytes, const std::shared_ptr<const interp::Document>& parse = nullptr);
  // Closes the renderer (a caller still holding it gets no more answers)
  // and keeps its workers' handles; the next render_service() makes anew.
  void drop_render_service();
  // Closes the renderer and hands over the handles of every worker the
  // session's renderers started that may still run.
  std::vector<render::raster::WorkerHandle> stop_rendering();

  DocumentId id_ = 0;
  std::string name_;
  std::optional<std::filesystem::path> path_;
  FileBytes source_bytes_;
  std::optional<std::string> password_;
  std::optional<std::string> not_editable_reason_;
  std::optional<ParsedDocument> parsed_;
  render::inspect::OpenedDocument view_;
  // The font list of view_'s bytes, once read; made anew with each view.
  struct FontList {
    std::once_flag read;
    std::vector<render::inspect::FontInfo> fonts;
  };
  std::shared_ptr<FontList> font_list_ = std::make_shared<FontList>();
  // field_list()'s reading and the revision it was read at; every change
  // of the parsed document or of its scripts raises the revision.
  mutable std::shared_ptr<const std::vector<forms::Field>> field_list_;
  mutable std::uint64_t field_list_revision_ = 0;
  std::shared_ptr<const std::vector<sign::pdf::SignatureInfo>> signatures_;
  // page_walk()'s walk and the bytes of the load it walked.
  std::shared_ptr<model::PageIndex> page_walk_;
  FileBytes page_walk_bytes_;
  // The parsed document changed and the view (with the source and render
  // bytes) is still the one before: signatures_ is already the new one's.
  bool view_pending_ = false;
  std::shared_ptr<const std::vector<sign::x509::Certificate>> trusted_;
  // Range digests and signed revisions of this session's files.
  std::shared_ptr<sign::pdf::VerifyCache> verify_cache_ = std::make_shared<sign::pdf::VerifyCache>();
  FileBytes render_bytes_;
  render::RenderOptions render_options_;
  // The content interpreter's parse of render_bytes_ when opening made one;
  // null: each renderer parses for itself.
  std::shared_ptr<const interp::Document> render_parse_;
  std::shared_ptr<render::raster::RenderService> render_service_;  // null until first used
  // The workers of renderers dropped so far that had not finished: a
  // dropped renderer's busy workers end only when their job returns, and
  // the engine waits for them before it goes.
  std::vector<render::raster::WorkerHandle> retired_workers_;
  std::vector<std::string> form_messages_;
  std::vector<std::string> edit_notes_;
  std::vector<std::string> signature_warnings_;
  std::optional<FormImport> form_import_;
  std::optional<XfaLayoutReport> xfa_layout_;
  FileBytes placeholder_bytes_;
  // The stream the session last stored an XFA form's data in: later
  // writes replace it rather than add one each.
  std::optional<cos::ObjectId> xfa_data_stream_;
  std::shared_ptr<const xfa::ScriptState> xfa_scripts_;
  ScriptOutcome script_outcome_;
  std::uint64_t revision_ = 0;
  std::uint64_t snapshot_revision_ = 0;
  // Each state of the document gets a new number: the current one, the
  // last handed out, and the one on disk (none for bytes never saved).
  std::uint64_t state_ = 0;
  std::uint64_t states_made_ = 0;
  std::optional<std::uint64_t> saved_state_ = 0;
  bool earlier_values_kept_ = false;
};

// The session's comment list read from the parsed document by the
// annotation library: its records carried over field by field, the
// modification date in the display form of the view's own reader.
std::vector<render::inspect::AnnotationInfo> read_comment_list(const cos::Document& document);

// Keeps the indexes whose page passes both choices, in input order.
// subset: 0 all, 1 even page numbers, 2 odd; orientation: 0 any,
// 1 landscape, 2 portrait (a square page counts as portrait).
std::vector<std::size_t> filter_page_indices(const Document& session, const std::vector<std::size_t>& candidates,
                                             std::uint8_t subset, std::uint8_t orientation);

}  // namespace vl::engine
