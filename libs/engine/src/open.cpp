// Opening bytes into a new session: the file layer's parse for editing and
// the viewing reader's for the panels and the canvas.
#include <cstdlib>
#include <limits>

#include "crypt/security_handler.hpp"
#include "detail/failure.hpp"
#include "engine/engine.hpp"
#include "engine/rendering.hpp"
#include "engine/text.hpp"

namespace vl::engine {
namespace {

using render::inspect::OpenError;

// The three outcomes of the file layer's parse; none ends the opening.
struct FileLayerParse {
  std::optional<cos::Document> document;
  std::string failure;  // the not-editable reason when there is no document
};

FileLayerParse parse_for_editing(const FileBytes& bytes, const std::optional<std::string>& password,
                                 std::uint64_t decode_limit) {
  auto parsed = detail::capture_failure([&] { return cos::Document::load_with_limit(bytes, password, decode_limit); });
  if (!parsed.ok()) return {std::nullopt, "the document structure could not be read for editing"};
  if (!parsed->ok()) return {std::nullopt, parsed->error().fmt()};
  return {std::move(*parsed).value(), {}};
}

}  // namespace

base::Result<DocumentId, OpenError> Engine::open(std::string name, std::optional<std::filesystem::path> path,
                                                 FileBytes bytes, std::optional<std::string> password,
                                                 std::uint64_t decode_limit) {
  auto loaded = detail::capture_failure(
      [&] { return load(std::move(name), std::move(path), std::move(bytes), std::move(password), decode_limit); });
  if (!loaded.ok()) {
    return base::err(OpenError(OpenError::Unreadable{"reading it failed unexpectedly (" + loaded.error() + ")"}));
  }
  return std::move(loaded).value();
}

base::Result<DocumentId, OpenError> Engine::open_bytes(std::string name, FileBytes bytes,
                                                       std::optional<std::string> password) {
  VL_TRY(const DocumentId id, open(std::move(name), std::nullopt, std::move(bytes), std::move(password)));
  Document* session = document_mut(id).value();
  session->changed_ = true;
  session->revision_ = 1;
  return id;
}

base::Result<DocumentId, OpenError> Engine::load(std::string name, std::optional<std::filesystem::path> path,
                                                 FileBytes bytes, std::optional<std::string> password,
                                                 std::uint64_t decode_limit) {
  FileLayerParse file_layer = parse_for_editing(bytes, password, decode_limit);
  std::optional<std::string> view_password = password;
  // The viewing reader reads the file layer's load rather than loading the
  // bytes again.
  auto view = render::inspect::open_view(bytes, view_password, file_layer.document ? &*file_layer.document : nullptr);
  if (!view.ok()) {
    // The file layer accepted a password the viewing reader refused (an
    // owner password of an older handler, say): the viewing reader gets the
    // user password the handler recovered.
    const auto handler = file_layer.document ? file_layer.document->security_handler() : nullptr;
    const auto recovered = handler ? handler->user_password() : std::nullopt;
    if (!view.error().is<OpenError::WrongPassword>() || !recovered) return base::err(std::move(view).error());
    view_password = text_from_bytes(*recovered);
    view = render::inspect::open_view(bytes, view_password);
    if (!view.ok()) return base::err(std::move(view).error());
  }

  if (next_id_ == std::numeric_limits<DocumentId>::max()) std::abort();  // 2^64 sessions: a broken caller
  const DocumentId id = next_id_ + 1;
  auto session = std::unique_ptr<Document>(
      new Document(id, std::move(name), std::move(path), std::move(bytes), std::move(view->document)));
  session->password_ = view_password;
  if (view_password) session->render_options_.password = std::make_shared<const std::string>(*view_password);
  if (file_layer.document) {
    session->parsed_.emplace(
        ParsedDocument{std::move(*file_layer.document), {}, {}, Passwords{view_password, password}});
    session->set_render_bytes(
        engine::render_bytes(session->parsed_->document, session->source_bytes_, view->parse.get()), view->parse);
  } else {
    session->not_editable_reason_ = std::move(file_layer.failure);
    session->set_render_bytes(session->source_bytes_, view->parse);
  }
  session->trusted_ = trusted_;
  session->list_signatures();
  next_id_ = id;
  documents_.push_back(std::move(session));
  return id;
}

}  // namespace vl::engine
