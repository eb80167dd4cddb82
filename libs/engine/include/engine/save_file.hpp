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

}  // namespace vl::engine
