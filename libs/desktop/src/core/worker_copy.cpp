/*
 * Packs an open document's saved bytes with its name, path and password, so that reopen() can open
 * the same content in whichever engine it is given.
 */
#include "desktop/core/worker_copy.hpp"

#include <utility>

namespace vl::desktop {

base::Result<WorkerCopy, std::string> worker_copy(engine::Engine& engine, engine::DocumentId id) {
  const engine::Document* document = engine.document(id);
  if (!document) return base::err(std::string("the document is no longer open"));
  auto bytes = engine.save_incremental_bytes(id);
  // A failed save passes on the engine's own message, whereas reopen() names only the document.
  if (!bytes.ok()) return base::err(bytes.error().message());
  return WorkerCopy{document->name(), document->path(), std::move(bytes).value(), document->password()};
}

base::Result<engine::DocumentId, std::string> reopen(engine::Engine& engine, const WorkerCopy& copy) {
  auto opened = engine.open(copy.name, copy.path, copy.bytes, copy.password);
  if (!opened.ok()) return base::err(copy.name + " could not be read again");
  return opened.value();
}

}  // namespace vl::desktop
