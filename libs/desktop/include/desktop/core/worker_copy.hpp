// A document handed to a worker as bytes: the worker reopens it in an
// engine of its own, so that nothing the window does to its sessions
// meanwhile reaches the work.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

struct WorkerCopy {
  std::string name;
  std::optional<std::filesystem::path> path;
  engine::FileBytes bytes;
  std::optional<std::string> password;
};

// The document as it is now, edits included; "the document is no longer
// open", or the save's error.
base::Result<WorkerCopy, std::string> worker_copy(engine::Engine& engine, engine::DocumentId id);

// On the worker: the copy opened in that engine; "{name} could not be read
// again" when it can't be.
base::Result<engine::DocumentId, std::string> reopen(engine::Engine& engine, const WorkerCopy& copy);

}  // namespace vl::desktop
