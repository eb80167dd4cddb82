// automation::Session: the state one automation client (the command-line
// runner or the MCP server) works against for its whole run. For now it
// holds the optional root folder that confines the files tools read and
// write; the open documents and their caches join it with the engine.
//
// Thread-safety: used by one thread at a time; every tool call takes it
// exclusively.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace vl::automation {

class Session {
 public:
  // No root: paths are not confined.
  Session() = default;

  // Confines the session to a folder, stored canonical (absolute, links
  // resolved); replaces any earlier root. Fails with the system's text when
  // the path cannot be canonicalised, and with "the root must be a folder"
  // when it names anything else; the root is then unchanged.
  base::Status<std::string> with_root(const std::filesystem::path& folder);

  const std::optional<std::filesystem::path>& root() const { return root_; }

 private:
  std::optional<std::filesystem::path> root_;
};

}  // namespace vl::automation
