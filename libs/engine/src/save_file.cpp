/*
 * Saves a document in three steps: make and check the bytes, write them to the path, then have the
 * engine record the save. save_to_file runs them in that order and stops at the first failure, so
 * the engine marks nothing as saved until the file is written. Failures from the engine and from
 * the file system both travel in one SaveError.
 */
#include "engine/save_file.hpp"

namespace vl::engine {
namespace {

SaveError engine_error(EngineError e) { return SaveError{std::move(e)}; }

}  // namespace

std::string SaveError::message() const {
  if (const auto* e = std::get_if<EngineError>(&cause)) return e->message();
  // std::get throws for a wrong alternative, so this relies on cause holding a FileError whenever
  // it holds no EngineError.
  return std::get<platform::FileError>(cause).message;
}

base::Result<SavedBytes, SaveError> checked_save_bytes(Engine& engine, DocumentId id, SaveMode mode) {
  auto bytes = mode == SaveMode::Full ? engine.save_full_bytes(id) : engine.save_incremental_bytes(id);
  if (!bytes.ok()) return base::err(engine_error(std::move(bytes).error()));
  // Bytes that do not read back never replace the user's file.
  auto checked = engine.check_saved_bytes(id, std::move(bytes).value());
  if (!checked.ok()) return base::err(engine_error(std::move(checked).error()));
  return std::move(checked).value();
}

base::Status<SaveError> write_saved(const FileBytes& bytes, const std::filesystem::path& path,
                                    platform::staging::NameForm form) {
  if (auto written = platform::staging::replace_file(path, *bytes, form); !written.ok()) {
    return base::err(SaveError{std::move(written).error()});
  }
  return base::ok_status<SaveError>();
}

base::Status<SaveError> adopt_save(Engine& engine, DocumentId id, SavedBytes saved, const std::filesystem::path& path) {
  if (auto adopted = engine.mark_saved(id, std::move(saved), path); !adopted.ok()) {
    // The true sets this error apart from those of the earlier steps: in save_to_file the file is
    // already on disk by now.
    return base::err(SaveError{std::move(adopted).error(), true});
  }
  return base::ok_status<SaveError>();
}

base::Status<SaveError> save_to_file(Engine& engine, DocumentId id, const std::filesystem::path& path, SaveMode mode,
                                     platform::staging::NameForm form) {
  VL_TRY(SavedBytes saved, checked_save_bytes(engine, id, mode));
  // The bytes are only lent here, because saved is still needed whole for the step after.
  VL_CHECK(write_saved(saved.bytes(), path, form));
  return adopt_save(engine, id, std::move(saved), path);
}

}  // namespace vl::engine
