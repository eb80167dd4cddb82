/*
 * Turns the arguments of a tool call into checked documents, page indexes and files, and turns the
 * outcome back into JSON. The helpers that take arguments for an open document begin with doc_arg,
 * which finds it in the engine; page numbers are one-based in the arguments and zero-based once
 * checked. Edits go through apply_edit, which looks the document up again before summing it up.
 * Files are written under the root set by with_root, or through platform staging when there is
 * none. Renderers are kept by document id until the bytes they draw change or forget drops them.
 */
#include "automation/session.hpp"

#include <system_error>

#include "automation/args.hpp"
#include "automation/pages.hpp"
#include "base/utf8.hpp"
#include "output_files.hpp"
#include "platform/staging.hpp"
#include "platform/whole_file.hpp"

namespace vl::automation {
namespace {

ToolError page_out_of_range(std::int64_t n, std::size_t count) {
  return ToolError::invalid_argument("page " + std::to_string(n) + " is out of range: the document has " +
                                     std::to_string(count) + " pages");
}

}  // namespace

// The members change last, after the folder was found, checked and opened, so a failure leaves the
// session's earlier root as it was. The canonical form matters: resolve_path compares canonical
// paths with root_ component by component, and a root spelled through a link would not match them.
base::Status<std::string> Session::with_root(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
  if (ec) return base::err(ec.message());
  if (!std::filesystem::is_directory(canonical, ec)) return base::err(std::string("the root must be a folder"));
  auto opened = platform::FileRoot::open(canonical);
  if (!opened.ok()) return base::err(std::move(opened).error());
  root_ = std::move(canonical);
  file_root_ = std::move(opened).value();
  return base::Unit{};
}

// The id is tested for its sign before the cast, so a negative number cannot turn into another id.
// The returned pointer belongs to the engine, and on success it is not null.
ToolRead<const engine::Document*> Session::doc_arg(const nlohmann::json& args) const {
  VL_TRY(const std::int64_t id, args::req_int(args, "doc"));
  if (id < 0) return base::err(ToolError::invalid_argument("doc must be positive"));
  const engine::Document* document = engine_.document(static_cast<engine::DocumentId>(id));
  if (document == nullptr) {
    return base::err(ToolError::msg("no open document with id " + std::to_string(id) + " (see doc_list)"));
  }
  return document;
}

// Gives the document with the zero-based page. In a document of 10 pages, 1 to 10 pass and become
// 0 to 9. The test for page < 1 stands first, so the cast to unsigned sees positive numbers.
ToolRead<std::pair<const engine::Document*, std::size_t>> Session::doc_page(const nlohmann::json& args) const {
  VL_TRY(const engine::Document* document, doc_arg(args));
  const std::size_t count = document->view().pages.size();
  VL_TRY(const std::int64_t page, args::req_int(args, "page"));
  if (page < 1 || static_cast<std::uint64_t>(page) > count) return base::err(page_out_of_range(page, count));
  return std::pair(document, static_cast<std::size_t>(page - 1));
}

// The same check for a list of pages. An empty list is refused, so callers get at least one index,
// and one bad page refuses the whole list.
ToolRead<std::vector<std::size_t>> Session::doc_pages(const nlohmann::json& args, std::string_view name) const {
  VL_TRY(const engine::Document* document, doc_arg(args));
  const std::size_t count = document->view().pages.size();
  VL_TRY(const std::vector<std::int64_t> numbers, args::req_int_list(args, name));
  VL_TRY(std::vector<std::size_t> pages, zero_based_pages(numbers));
  if (pages.empty()) return base::err(ToolError::invalid_argument(std::string(name) + " must list at least one page"));
  for (const std::size_t page : pages) {
    // The message needs the caller's numbering back: with 3 pages, the number 4 arrives as index
    // 3, fails the test and is reported as page 4.
    if (page >= count) return base::err(page_out_of_range(static_cast<std::int64_t>(page) + 1, count));
  }
  return pages;
}

// A place between pages rather than a page, so one more than the page count is allowed and means
// after the last. With 3 pages, 1 to 4 are accepted and give 0 to 3; an empty document accepts 1.
ToolRead<std::size_t> Session::insert_position(const nlohmann::json& args, std::string_view name) const {
  VL_TRY(const engine::Document* document, doc_arg(args));
  const std::size_t count = document->view().pages.size();
  VL_TRY(const std::int64_t n, args::req_int(args, name));
  if (n < 1 || static_cast<std::uint64_t>(n) > count + 1) {
    return base::err(ToolError::invalid_argument(std::string(name) + " must be between 1 and " +
                                                 std::to_string(count + 1) + " (the document has " +
                                                 std::to_string(count) + " pages)"));
  }
  return static_cast<std::size_t>(n - 1);
}

// The target may not exist yet, hence the true for allow_missing. Returns the resolved path, which
// can differ from the text given when links were followed.
ToolRead<std::filesystem::path> Session::write_output(std::string_view out, base::ByteSpan bytes) const {
  VL_TRY(std::filesystem::path path, resolve_path(out, true));
  if (root_) {
    VL_CHECK(write_output_file(*this, path, bytes));
  } else if (auto written = platform::staging::replace_file(path, bytes, platform::staging::NameForm::Automation);
             !written.ok()) {
    return base::err(ToolError::msg(std::string(out) + ": " + written.error().code.message()));
  }
  return path;
}

// Hands a finished file to the caller as a file on disk, as an open document or as both. The file
// is written first, so a failed write ends the call before anything is opened.
ToolRead<nlohmann::json> Session::deliver_document(const nlohmann::json& args, const engine::FileBytes& bytes,
                                                   std::string name,
                                                   std::span<const std::optional<std::string>> passwords) {
  VL_TRY(const auto out, args::opt_str(args, "out"));
  VL_TRY(const auto open, args::opt_bool(args, "open"));
  nlohmann::json result{{"bytes", bytes->size()}};
  if (out) {
    VL_TRY(const std::filesystem::path path, new_output_path(*this, args, *out));
    VL_CHECK(write_output_file(*this, path, *bytes));
    result["path"] = base::utf8::lossy(path.string());
  }
  // Left out, "open" is the opposite of "out": without a path the document is opened, with one it
  // is just written. With "open" false and no path, the result holds the byte count alone.
  if (open.value_or(!out)) {
    auto id = engine_.open_bytes(name, bytes, std::nullopt);
    // Opening without a password comes first, then the given ones in order until one works. An
    // attempt that fails leaves id alone, so if none works the error reported is that of the first
    // try without a password.
    for (std::size_t i = 0; !id.ok() && i < passwords.size(); ++i) {
      if (!passwords[i]) continue;
      if (auto with_password = engine_.open_bytes(name, bytes, passwords[i]); with_password.ok()) {
        id = std::move(with_password);
      }
    }
    if (!id.ok()) return base::err(ToolError::from_error(id.error()));
    const engine::Document* document = engine_.document(id.value());
    if (document == nullptr) return base::err(ToolError::msg("the document vanished"));
    result["document"] = document_summary(*document);
  }
  return result;
}

// The engine's refusal is first offered to explain, when there is one; if that gives no text, the
// general message for the error is used.
ToolRead<nlohmann::json> Session::apply_edit(const nlohmann::json& args, engine::Edit edit,
                                             const EditRefusal& explain) {
  VL_TRY(const engine::Document* document, doc_arg(args));
  if (auto applied = engine_.apply(document->id(), std::move(edit), progress_); !applied.ok()) {
    if (explain) {
      if (std::optional<std::string> text = explain(applied.error()))
        return base::err(ToolError::msg(std::move(*text)));
    }
    return base::err(ToolError::from_error(applied.error()));
  }
  // Looked up afresh rather than reusing the pointer from before the edit, so the summary and the
  // warnings describe the edited document.
  VL_TRY(const engine::Document* changed, doc_arg(args));
  nlohmann::json summary = document_summary(*changed);
  // A tool cannot ask first, so it tells: the edit is made and the
  // signatures it breaks are named.
  if (!changed->signature_warnings().empty()) summary["warnings"] = changed->signature_warnings();
  return summary;
}

// The renderer stays owned by the cache. The pointer is good until the document's bytes change and
// it is asked for again, or forget drops the entry, so callers should fetch it for each use rather
// than keep it.
ToolRead<render::raster::Renderer*> Session::renderer(engine::DocumentId id) {
  const engine::Document* document = engine_.document(id);
  if (document == nullptr) return base::err(ToolError::msg("no such document"));
  RenderEntry& entry = render_cache_[id];
  // The pages as the window draws them, with the appearances the viewer
  // makes for comments and form fields that leave them to it.
  if (!entry.renderer || entry.stamp != document->render_bytes()) {
    render::RenderOptions options;
    if (document->password()) options.password = std::make_shared<const std::string>(*document->password());
    // The stamp is both what the next call compares and the bytes the new renderer draws, so the
    // two cannot disagree.
    entry.stamp = document->render_bytes();
    entry.renderer = std::make_unique<render::raster::Renderer>(entry.stamp, std::move(options));
  }
  return entry.renderer.get();
}

// Drops what is cached under the id; an id with no entry is no error. Pointers from renderer and
// file_read for this id are dead afterwards.
void Session::forget(engine::DocumentId id) {
  render_cache_.erase(id);
  text_index_.erase(id);
  files_read_.erase(id);
}

// Null when no identity is recorded for the document. Otherwise the pointer leads into the
// session's own map and lasts no longer than the entry.
const platform::FileIdentity* Session::file_read(engine::DocumentId id) const {
  const auto found = files_read_.find(id);
  return found == files_read_.end() ? nullptr : &found->second;
}

// The common description of a document in tool results. All keys are present whatever its state: a
// missing path, reason or label is written as null, and "editable" is derived from the same reason
// as "read_only_reason", so they agree.
nlohmann::json document_summary(const engine::Document& document) {
  const auto text_or_null = [](const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
  };
  nlohmann::json out;
  out["doc"] = document.id();
  out["name"] = document.name();
  out["path"] = document.path() ? nlohmann::json(base::utf8::lossy(document.path()->string())) : nullptr;
  out["pages"] = document.view().pages.size();
  out["dirty"] = document.changed();
  out["editable"] = !document.not_editable_reason().has_value();
  out["read_only_reason"] = text_or_null(document.not_editable_reason());
  out["encrypted"] = document.view().encrypted;
  out["undo"] = text_or_null(document.undo_label());
  out["redo"] = text_or_null(document.redo_label());
  return out;
}

}  // namespace vl::automation
