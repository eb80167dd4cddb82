// Saving a tab's document over its own file, the way every save of the
// program goes: the bytes are read back before the file is replaced.
#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "engine/save_file.hpp"

namespace vl::desktop {

bool App::save_document(std::size_t index) {
  if (index >= documents_.size()) return false;
  active_ = index;
  const engine::DocumentId id = documents_[index].id;
  const engine::Document* document = engine_.document(id);
  if (!document || !document->path()) return false;
  const std::filesystem::path path = *document->path();
  const std::string name = path.filename().string();
  // Appended to the loaded bytes, so signatures stay valid.
  if (auto saved = engine::save_to_file(engine_, id, path, engine::SaveMode::Incremental); !saved.ok()) {
    set_notice(i18n::fill(i18n::tr("Couldn't save {name}: {e}"), {{"name", name}, {"e", saved.error().message()}}));
    return false;
  }
  forget_recovery_copy(id);
  set_notice(i18n::fill(i18n::tr("Saved {name}"), {{"name", name}}));
  return true;
}

}  // namespace vl::desktop
