// Rebuilding a session's derived members after its parsed document changed.
#include <unordered_map>

#include "engine/session.hpp"
#include "render/inspect/open_document.hpp"

namespace vl::engine {

base::Result<FileBytes, EngineError> Document::current_bytes() const {
  const cos::Document& doc = parsed_->document;
  if (!doc.has_changes()) return doc.data();
  auto saved = doc.save_incremental(cos::SaveOptions::defaults());
  if (!saved.ok()) return base::err(EngineError(EngineError::WriteFailed{saved.error().fmt()}));
  return std::make_shared<const base::ByteVec>(std::move(saved->bytes));
}

void Document::list_signatures() {
  signatures_ = std::make_shared<const std::vector<sign::SignatureField>>(
      parsed_ ? sign::list_signature_fields(parsed_->document) : std::vector<sign::SignatureField>{});
}

base::Status<EngineError> Document::refresh() {
  if (!parsed_) return base::ok_status<EngineError>();
  VL_TRY(FileBytes bytes, current_bytes());
  auto opened = render::inspect::open_document(bytes, password_);
  if (!opened.ok()) return base::err(EngineError(EngineError::ReopenFailed{opened.error().message()}));

  // The user's layer choices survive as long as the layer keeps its object.
  std::unordered_map<std::uint64_t, bool> visible;
  for (const auto& layer : view_.layers) {
    visible[(std::uint64_t{layer.id.number} << 16) | layer.id.generation] = layer.visible;
  }
  for (auto& layer : opened->layers) {
    const auto old = visible.find((std::uint64_t{layer.id.number} << 16) | layer.id.generation);
    if (old != visible.end()) layer.visible = old->second;
  }
  view_ = std::move(opened).value();
  list_signatures();
  source_bytes_ = std::move(bytes);
  return base::ok_status<EngineError>();
}

base::Status<EngineError> Document::refresh_scoped(EditScope scope) {
  if (!parsed_) return base::ok_status<EngineError>();
  // A change of encryption always needs the full refresh; the Info and
  // Fields refreshes arrive with the edits of those scopes.
  const bool encrypted = parsed_->document.effective_security_handler() != nullptr;
  if (scope != EditScope::Comments || encrypted != view_.encrypted) return refresh();

  // Comments: the view's comment list read anew; pages, outline, fields and
  // the rest of the view stay as they are.
  VL_TRY(FileBytes bytes, current_bytes());
  view_.annotations = read_comment_list(parsed_->document);
  view_.file_size = bytes->size();
  source_bytes_ = std::move(bytes);
  if (signatures_ && !signatures_->empty()) list_signatures();
  return base::ok_status<EngineError>();
}

void Document::sync_password() {
  if (!parsed_) return;
  password_ = parsed_->passwords.view;
  render_options_.password = password_ ? std::make_shared<const std::string>(*password_) : nullptr;
}

}  // namespace vl::engine
