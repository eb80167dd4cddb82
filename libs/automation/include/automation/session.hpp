// automation::Session: the state one automation client (the command-line
// runner or the MCP server) works against for its whole run: the engine
// with the open documents, the optional root folder that confines the files
// tools read and write, and the caches that spare repeated renders and text
// lookups a new parse. Also the resolution every tool shares: "doc", "page",
// page lists, insertion positions and paths.
//
// Thread-safety: used by one thread at a time; every tool call takes it
// exclusively (its progress excepted, see below).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/tool_error.hpp"
#include "base/bytes.hpp"
#include "base/progress.hpp"
#include "base/result.hpp"
#include "engine/engine.hpp"
#include "engine/error.hpp"
#include "platform/file_identity.hpp"
#include "platform/file_root.hpp"
#include "render/raster/renderer.hpp"
#include "render/text/page_text.hpp"

namespace vl::automation {

template <typename T>
using ToolRead = base::Result<T, ToolError>;

using SharedPageText = std::shared_ptr<const render::text::PageText>;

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
  // The root held open, for the file functions to reach what lies beneath
  // it without following links; null without a root.
  const platform::FileRoot* file_root() const { return file_root_ ? &*file_root_ : nullptr; }

  // ---- Documents and pages named by arguments ----
  // The open document the integer argument "doc" names. Fails with the
  // readers' messages, InvalidArgument "doc must be positive" for a
  // negative id, or Failed "no open document with id {id} (see doc_list)".
  ToolRead<const engine::Document*> doc_arg(const nlohmann::json& args) const;
  // The document and the 0-based index of the page "page" names; a number
  // outside the document fails with "page {n} is out of range: the
  // document has {count} pages".
  ToolRead<std::pair<const engine::Document*, std::size_t>> doc_page(const nlohmann::json& args) const;
  // The 0-based indices of the page list argument `name`, order and repeats
  // kept: "page numbers start at 1 (got {n})", "{name} must list at least
  // one page", then the out-of-range message for the first page past the end.
  ToolRead<std::vector<std::size_t>> doc_pages(const nlohmann::json& args, std::string_view name) const;
  // An insertion position 1..count+1 as 0..count; else "{name} must be
  // between 1 and {max} (the document has {count} pages)".
  ToolRead<std::size_t> insert_position(const nlohmann::json& args, std::string_view name) const;

  // ---- Paths ----
  // The file a tool should use for a path argument. Without a root, the
  // text as given. With one, the text is placed under the root ("." and
  // ".." resolved, an absolute text taken as it is) and must stay inside it
  // after every link is followed; otherwise Failed "{path} is outside the
  // allowed directory {root}". allow_missing is for files the tool will
  // create: missing folders and the file may then be absent; without it a
  // missing file fails with "{path}: {error}".
  ToolRead<std::filesystem::path> resolve_path(std::string_view text, bool allow_missing) const;
  // Writes bytes to the path argument `out` (resolved as an output path)
  // through the atomic writer: with a root as write_output_file does, else
  // without making folders ("{out}: {error}"). Returns the path written.
  ToolRead<std::filesystem::path> write_output(std::string_view out, base::ByteSpan bytes) const;

  // The result of a tool that made a new PDF: the bytes written to the
  // path argument "out" when given (through the atomic writer), and opened
  // as a new unsaved document called `name` when "open" says so (by
  // default only without "out"). A new file that kept a source's open
  // password opens with the first of `passwords` that fits. {"bytes",
  // "path", "document"}, the last two only when done.
  ToolRead<nlohmann::json> deliver_document(const nlohmann::json& args, const engine::FileBytes& bytes,
                                            std::string name, std::span<const std::optional<std::string>> passwords);

  // ---- Changing a document ----
  // Applies one engine edit to the document "doc" names (one undo step)
  // and returns its summary record; an engine refusal is Failed with the
  // engine's text and changes nothing. Edits over many pages report to the
  // session's progress and stop when it asks. `explain`, when given, may
  // tell a refusal in the caller's terms instead (its text, still Failed).
  using EditRefusal = std::function<std::optional<std::string>(const engine::EngineError&)>;
  ToolRead<nlohmann::json> apply_edit(const nlohmann::json& args, engine::Edit edit, const EditRefusal& explain = {});

  // ---- Caches ----
  // The page renderer of an open document, rebuilt whenever the document's
  // bytes have changed since it was made; "no such document" when the id
  // is not open.
  ToolRead<render::raster::Renderer*> renderer(engine::DocumentId id);
  // The extracted text of each listed page (0-based, any order, repeats
  // allowed), in list order. Pages are extracted once per state of the
  // document; the missing ones together, on several threads when there are
  // many. Fails with "no such document", "page {n}: {error}" when a page
  // cannot be read (texts read before it are kept) or "page {n} has no text".
  ToolRead<std::vector<SharedPageText>> find_text(engine::DocumentId id, const std::vector<std::size_t>& pages);
  // What reading those texts said of the listed pages that a search misses
  // there (content not read to its end, content past the safety budget),
  // as render::raster::warning_text gives it, in list order; only for pages
  // find_text has read in the document's present state.
  std::vector<std::string> text_warnings(engine::DocumentId id, const std::vector<std::size_t>& pages) const;
  // Drops what the caches hold for a document (after it was closed).
  void forget(engine::DocumentId id);

  // ---- The files documents came from ----
  // Which file a document's own path held when it was read or last saved
  // there, so that a save over it refuses a file another program changed
  // meanwhile; null when unknown (a document from bytes).
  const platform::FileIdentity* file_read(engine::DocumentId id) const;
  void set_file_read(engine::DocumentId id, const platform::FileIdentity& identity) { files_read_[id] = identity; }

  // ---- Progress ----
  // Where the tool running now reports how far it is, and asks whether to
  // stop: set by whoever runs tools (for one call or for the whole run);
  // by default nobody listens and nothing stops. A long tool passes it to
  // the library doing the work.
  void set_progress(base::Progress progress) { progress_ = std::move(progress); }
  const base::Progress& progress() const { return progress_; }

 private:
  struct RenderEntry {
    engine::FileBytes stamp;  // the bytes the renderer was made from
    std::unique_ptr<render::raster::Renderer> renderer;
  };
  struct TextIndexEntry {
    engine::FileBytes snapshot;         // the bytes the texts were read from
    std::vector<SharedPageText> pages;  // one slot per page; null until read
    // Each read page's warnings that a search misses text there.
    std::vector<std::vector<render::raster::RenderWarning>> warnings;
  };

  engine::Engine engine_;
  std::optional<std::filesystem::path> root_;
  std::optional<platform::FileRoot> file_root_;
  std::unordered_map<engine::DocumentId, RenderEntry> render_cache_;
  std::unordered_map<engine::DocumentId, TextIndexEntry> text_index_;
  std::unordered_map<engine::DocumentId, platform::FileIdentity> files_read_;
  base::Progress progress_;
};

// The record every changing tool answers with: "dirty", "doc", "editable",
// "encrypted", "name", "pages", "path", "read_only_reason", "redo", "undo";
// absent values are null.
nlohmann::json document_summary(const engine::Document& document);

}  // namespace vl::automation
