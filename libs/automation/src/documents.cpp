// doc_open, doc_close and doc_save: moving documents between files and the
// session.
#include <algorithm>

#include "automation/args.hpp"
#include "base/utf8.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

// Looks a document up by id after a step that may have changed the engine's documents, and turns a
// null result into an error, so callers can dereference what they get.
ToolRead<const engine::Document*> opened(const Session& session, engine::DocumentId id) {
  const engine::Document* document = session.engine().document(id);
  if (document == nullptr) return base::err(ToolError::msg("the document vanished"));
  return document;
}

// Whether the saved bytes keep the file the document was read from (or
// last saved as) unchanged at their start.
bool extends_loaded_file(base::ByteSpan saved, const engine::Document& document) {
  // The size test must come first: std::equal walks the whole length of loaded and would run past
  // the end of a shorter saved span.
  const base::ReadOnlyBytes& loaded = loaded_bytes(document);
  return saved.size() >= loaded.size() && std::equal(loaded.begin(), loaded.end(), saved.begin());
}

}  // namespace

// The session's source bytes already carry the unsaved edits, so the
// loaded bytes are the parsed document's own.
const base::ReadOnlyBytes& loaded_bytes(const engine::Document& document) {
  // Returns a reference into data the document holds, so it must not be kept past a close or a
  // save of that document.
  return document.parsed() ? *document.parsed()->document.data() : *document.source_bytes();
}

JsonResult doc_open(Session& session, const Json& args) {
  VL_TRY(const std::string_view path_text, args::req_str(args, "path"));
  VL_TRY(const fs::path path, session.resolve_path(path_text, false));
  // Filled in by the read and stored under the new id below; doc_save later passes it on as the
  // identity the file on disk should still have.
  platform::FileIdentity read{};
  VL_TRY(engine::FileBytes bytes, read_input_file(session, path, &read));
  VL_TRY(const auto password, args::opt_str(args, "password"));
  auto id = session.engine().open(base::utf8::lossy(path.filename().string()), path, std::move(bytes),
                                  password ? std::optional<std::string>(*password) : std::nullopt);
  if (!id.ok()) return base::err(ToolError::from_error(id.error()));
  session.set_file_read(id.value(), read);
  VL_TRY(const engine::Document* document, opened(session, id.value()));
  return document_summary(*document);
}

JsonResult doc_close(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // The id is copied out before the close, since the document pointer must not be used once the
  // engine has closed it.
  const engine::DocumentId id = document->id();
  VL_TRY(const auto discard, args::opt_bool(args, "discard_changes"));
  if (document->changed() && !discard.value_or(false)) {
    return base::err(
        ToolError::msg("the document has unsaved changes: save it with doc_save, or pass discard_changes: true"));
  }
  session.engine().close(id);
  // The session keeps its own state by document id, so it is told separately from the engine.
  session.forget(id);
  return Json{{"closed", id}};
}

JsonResult doc_save(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  VL_TRY(const auto path_arg, args::opt_str(args, "path"));
  fs::path target;
  if (path_arg) {
    VL_TRY(target, session.resolve_path(*path_arg, true));
  } else if (document->path()) {
    target = *document->path();
  } else {
    return base::err(ToolError::msg("the document has never been saved: pass a path"));
  }
  // A path argument equal to the document's own path counts as its own file, just as leaving the
  // argument out does. The comparison is between paths, not between files on disk.
  const bool own_file = document->path() && *document->path() == target;
  if (!own_file) VL_CHECK(may_write(args, target));
  VL_TRY(const auto full_arg, args::opt_bool(args, "full"));
  // Without "full", saving over the own file is incremental and saving anywhere else writes the
  // document in full. An explicit value wins in both cases.
  const bool full = full_arg.value_or(!own_file);

  engine::Engine& engine = session.engine();
  auto bytes = full ? engine.save_full_bytes(id) : engine.save_incremental_bytes(id);
  if (!bytes.ok()) return base::err(ToolError::from_error(bytes.error()));
  // Worked out here because the bytes are moved away in the next step and mark_saved comes later,
  // while the document still has its earlier loaded bytes. An incremental save whose start differs
  // from them is reported as not incremental.
  const bool incremental = !full && extends_loaded_file(*bytes.value(), *document);
  // Bytes that do not read back never replace a file.
  auto checked = engine.check_saved_bytes(id, std::move(bytes).value());
  if (!checked.ok()) return base::err(ToolError::from_error(checked.error()));
  // Read now, since checked is moved into mark_saved before the answer is built.
  const std::size_t size = checked.value().bytes()->size();
  // Over its own file, the save refuses one another program changed since
  // it was read or last saved.
  platform::FileIdentity written{};
  // For another target "replaces" is null, as the recorded identity belongs to the document's own
  // file. "written" receives the identity of the new file, which becomes the one compared at the
  // next save.
  VL_CHECK(write_output_file(session, target, *checked.value().bytes(), platform::staging::Access::AsTarget,
                             {.replaces = own_file ? session.file_read(id) : nullptr, .written = &written}));
  session.set_file_read(id, written);
  if (auto adopted = engine.mark_saved(id, std::move(checked).value(), target); !adopted.ok()) {
    return base::err(ToolError::from_error(adopted.error()));
  }
  // Fetched again rather than reusing the earlier pointer, so the summary describes the document
  // as it stands after mark_saved.
  VL_TRY(const engine::Document* saved, opened(session, id));
  return Json{{"bytes", size},
              {"document", document_summary(*saved)},
              {"incremental", incremental},
              {"path", base::utf8::lossy(target.string())}};
}

}  // namespace vl::automation
