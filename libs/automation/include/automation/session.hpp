// automation::Session: the state one automation client (the command-line
// runner or the MCP server) works against for its whole run: the engine
// with the open documents, and the optional root folder that confines the
// files tools read and write.
//
// Thread-safety: used by one thread at a time; every tool call takes it
// exclusively.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "automation/tool_error.hpp"
#include "base/result.hpp"
#include "engine/engine.hpp"

namespace vl::automation {

class Session {
 public:
  // A new engine with no documents; no root, so paths are not confined.
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Engine& engine() { return engine_; }
  const engine::Engine& engine() const { return engine_; }

  // Confines the session to a folder, stored canonical (absolute, links
  // resolved); replaces any earlier root. Fails with the system's text when
  // the path cannot be canonicalised, and with "the root must be a folder"
  // when it names anything else; the root is then unchanged.
  base::Status<std::string> with_root(const std::filesystem::path& folder);

  const std::optional<std::filesystem::path>& root() const { return root_; }

  // The open document the integer argument "doc" names. Fails with the
  // readers' messages, InvalidArgument "doc must be positive" for a
  // negative id, or Failed "no open document with id {id} (see doc_list)".
  base::Result<const engine::Document*, ToolError> doc_arg(const nlohmann::json& args) const;

 private:
  engine::Engine engine_;
  std::optional<std::filesystem::path> root_;
};

// The record every changing tool answers with: "dirty", "doc", "editable",
// "encrypted", "name", "pages", "path", "read_only_reason", "redo", "undo";
// absent values are null.
nlohmann::json document_summary(const engine::Document& document);

}  // namespace vl::automation
