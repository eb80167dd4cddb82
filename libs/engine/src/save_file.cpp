#include "engine/save_file.hpp"

namespace vl::engine {
namespace {

SaveError engine_error(EngineError e) { return SaveError{std::move(e)}; }

}  // namespace

std::string SaveError::message() const {
  if (const auto* e = std::get_if<EngineError>(&cause)) return e->message();
  return std::get<platform::FileError>(cause).message;
}

base::Status<SaveError> save_to_file(Engine& engine, DocumentId id, const std::filesystem::path& path, SaveMode mode,
                                     platform::staging::NameForm form) {
  auto bytes = mode == SaveMode::Full ? engine.save_full_bytes(id) : engine.save_incremental_bytes(id);
  if (!bytes.ok()) return base::err(engine_error(std::move(bytes).error()));
  // Bytes that do not read back never replace the user's file.
  auto checked = engine.check_saved_bytes(id, std::move(bytes).value());
  if (!checked.ok()) return base::err(engine_error(std::move(checked).error()));
  if (auto written = platform::staging::replace_file(path, *checked->bytes(), form); !written.ok()) {
    return base::err(SaveError{std::move(written).error()});
  }
  if (auto adopted = engine.mark_saved(id, std::move(checked).value(), path); !adopted.ok()) {
    return base::err(SaveError{std::move(adopted).error(), true});
  }
  return base::ok_status<SaveError>();
}

}  // namespace vl::engine
