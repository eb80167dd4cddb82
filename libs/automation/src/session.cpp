#include "automation/session.hpp"

#include <system_error>

#include "automation/args.hpp"
#include "base/utf8.hpp"

namespace vl::automation {

base::Status<std::string> Session::with_root(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
  if (ec) return base::err(ec.message());
  if (!std::filesystem::is_directory(canonical, ec)) return base::err(std::string("the root must be a folder"));
  root_ = std::move(canonical);
  return base::Unit{};
}

base::Result<const engine::Document*, ToolError> Session::doc_arg(const nlohmann::json& args) const {
  VL_TRY(const std::int64_t id, args::req_int(args, "doc"));
  if (id < 0) return base::err(ToolError::invalid_argument("doc must be positive"));
  const engine::Document* document = engine_.document(static_cast<engine::DocumentId>(id));
  if (document == nullptr) {
    return base::err(ToolError::msg("no open document with id " + std::to_string(id) + " (see doc_list)"));
  }
  return document;
}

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
