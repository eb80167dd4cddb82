// Rebuilding a session's derived members after its parsed document changed.
#include <unordered_map>

#include "base/log.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "engine/rendering.hpp"
#include "engine/session.hpp"
#include "organize/info.hpp"
#include "render/inspect/open_document.hpp"

namespace vl::engine {

namespace names = cos::names;

namespace {

base::Result<FileBytes, EngineError> bytes_of_state(const cos::Document& doc) {
  if (!doc.has_changes()) return doc.data();
  auto saved = doc.save_incremental(cos::SaveOptions::defaults());
  if (!saved.ok()) return base::err(EngineError(EngineError::WriteFailed{saved.error().fmt()}));
  return std::make_shared<const base::ReadOnlyBytes>(std::move(saved->bytes));
}

}  // namespace

base::Result<FileBytes, EngineError> Document::current_bytes() const { return bytes_of_state(parsed_->document); }

base::Result<DerivedView, EngineError> derive_view(const cos::Document& file,
                                                   const std::optional<std::string>& password, bool same_password) {
  VL_TRY(FileBytes bytes, bytes_of_state(file));
  // Bytes without pending changes are the file layer's own load: the view
  // reads it rather than parsing them again, when both use one password.
  const bool same_load = file.data() == bytes && same_password;
  auto opened = render::inspect::open_view(bytes, password, same_load ? &file : nullptr, false);
  if (!opened.ok()) return base::err(EngineError(EngineError::ReopenFailed{opened.error().message()}));
  // The display copy while the annotations the view read are still in the
  // file layer's cache: the signature search after reads every object. Its
  // pages are the parse's, which the view has walked already.
  FileBytes drawn = engine::render_bytes(file, bytes, opened->parse.get());
  return DerivedView{std::move(bytes), std::move(opened->document), std::move(opened->parse), std::move(drawn)};
}

void Document::list_signatures() {
  static const std::vector<sign::x509::Certificate> kNone;
  signatures_ = std::make_shared<const std::vector<sign::pdf::SignatureInfo>>(
      parsed_ ? sign::pdf::verify_signatures(parsed_->document, parsed_->document.data(), trusted_ ? *trusted_ : kNone,
                                             *verify_cache_, page_walk_mut())
              : std::vector<sign::pdf::SignatureInfo>{});
}

model::PageIndex* Document::page_walk() const {
  if (!parsed_ || parsed_->document.has_changes() || page_walk_bytes_ != parsed_->document.data()) return nullptr;
  return page_walk_.get();
}

model::PageIndex* Document::page_walk_mut() {
  if (!parsed_ || parsed_->document.has_changes()) return nullptr;
  if (page_walk_bytes_ != parsed_->document.data() || !page_walk_) {
    page_walk_ = std::make_shared<model::PageIndex>();
    page_walk_bytes_ = parsed_->document.data();
  }
  return page_walk_.get();
}

void Document::adopt_page_walk(std::shared_ptr<model::PageIndex> walk) {
  if (!walk || !parsed_ || parsed_->document.has_changes()) return;
  page_walk_ = std::move(walk);
  page_walk_bytes_ = parsed_->document.data();
}

void Document::adopt_parse_walk(const std::shared_ptr<const interp::Document>& parse) {
  if (!parse || !parsed_ || page_walk()) return;
  // The same bytes under the same decode limit: the parse's copy of the
  // document or a load of them with the viewing password, whose tree reads
  // the same.
  const cos::Document& file = parsed_->document;
  if (parse->file().data() != file.data() || parse->file().decode_limit() != file.decode_limit()) return;
  adopt_page_walk(parse->page_walk());
}

base::Status<EngineError> Document::refresh() {
  if (!parsed_) return base::ok_status<EngineError>();
  VL_TRY(DerivedView derived, derive_view(parsed_->document, password_, parsed_->passwords.file == password_));
  install_view(std::move(derived));
  return base::ok_status<EngineError>();
}

void Document::read_pending_view() {
  if (!view_pending_) return;
  view_pending_ = false;
  // The signed bytes were checked when they were written; a view that
  // cannot be read from them now leaves the one before, as a failed
  // refresh does, and says so.
  if (auto refreshed = refresh(); !refreshed.ok())
    VL_LOG(Warn, "vellarin::engine", "the signed copy's view was not read: " << refreshed.error().message());
}

void Document::install_view(DerivedView derived) {
  render::inspect::OpenedDocument& view = derived.view;
  // The user's layer choices survive as long as the layer keeps its object.
  std::unordered_map<std::uint64_t, bool> visible;
  for (const auto& layer : view_.layers) {
    visible[(std::uint64_t{layer.id.number} << 16) | layer.id.generation] = layer.visible;
  }
  for (auto& layer : view.layers) {
    const auto old = visible.find((std::uint64_t{layer.id.number} << 16) | layer.id.generation);
    if (old != visible.end()) layer.visible = old->second;
  }
  view_ = std::move(view);
  font_list_ = std::make_shared<FontList>();
  adopt_parse_walk(derived.parse);
  list_signatures();
  set_render_bytes(std::move(derived.drawn), derived.parse);
  source_bytes_ = std::move(derived.bytes);
}

base::Status<EngineError> Document::refresh_scoped(EditScope scope) {
  if (!parsed_) return base::ok_status<EngineError>();
  // A change of encryption always needs the full refresh, as does the
  // Fields scope until its lighter refresh arrives with the form edits.
  const bool encrypted = parsed_->document.effective_security_handler() != nullptr;
  const bool lighter = scope == EditScope::Info || scope == EditScope::Comments;
  if (!lighter || encrypted != view_.encrypted) return refresh();

  VL_TRY(FileBytes bytes, current_bytes());
  const cos::Document& doc = parsed_->document;
  if (scope == EditScope::Info) {
    // The properties change; the view's pages and the renderer stay.
    view_.title = organize::info_text(doc, names::kTitle);
    view_.author = organize::info_text(doc, names::kAuthor);
    view_.subject = organize::info_text(doc, names::kSubject);
    view_.keywords = organize::info_text(doc, names::kKeywords);
    view_.creator = organize::info_text(doc, names::kCreator);
    view_.producer = organize::info_text(doc, names::kProducer);
  } else {
    // Comments: the comment list read anew and the pages drawn anew; the
    // outline, fields and the rest of the view stay as they are.
    view_.annotations = read_comment_list(doc);
    set_render_bytes(engine::render_bytes(doc, bytes));
  }
  view_.file_size = bytes->size();
  if (signatures_ && !signatures_->empty()) list_signatures();
  source_bytes_ = std::move(bytes);
  return base::ok_status<EngineError>();
}

void Document::sync_password() {
  if (!parsed_ || password_ == parsed_->passwords.view) return;
  password_ = parsed_->passwords.view;
  render_options_.password = password_ ? std::make_shared<const std::string>(*password_) : nullptr;
  render_parse_.reset();
  drop_render_service();
}

}  // namespace vl::engine
