// Saving a session to a file, the sequence every front end follows: the
// engine makes the bytes, they are read back before anything is written,
// written through a temporary file beside the target, and then adopted as
// the session's state.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "base/result.hpp"
#include "engine/engine.hpp"
#include "engine/error.hpp"
#include "platform/file_error.hpp"
#include "platform/staging.hpp"

namespace vl::engine {

enum class SaveMode {
  Incremental,  // the loaded bytes, or an update appended to them
  Full,         // a full rewrite; refused for a signed document
};

// Either the engine refused or failed (nothing was written), or the file
// could not be written (the target is untouched and no temporary file is
// left).
struct SaveError {
  std::variant<EngineError, platform::FileError> cause;
  // The file was written, but the session could not take it as its new
  // state (the document stays unsaved).
  bool written = false;
  std::string message() const;
};

// Saves the session to path. A refresh failure after the file was written
// is reported as an EngineError, with the file in place.
base::Status<SaveError> save_to_file(Engine& engine, DocumentId id, const std::filesystem::path& path, SaveMode mode,
                                     platform::staging::NameForm form = platform::staging::NameForm::Automation);

// save_to_file in its three steps, for a front end that writes a large file
// on a worker: the bytes are made and read back on the session's thread,
// written on any thread, and taken as the session's state on its thread
// again (a failure to take them has `written` set).
base::Result<SavedBytes, SaveError> checked_save_bytes(Engine& engine, DocumentId id, SaveMode mode);
base::Status<SaveError> write_saved(const FileBytes& bytes, const std::filesystem::path& path,
                                    platform::staging::NameForm form);
base::Status<SaveError> adopt_save(Engine& engine, DocumentId id, SavedBytes saved, const std::filesystem::path& path);

}  // namespace vl::engine
