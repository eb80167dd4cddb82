// doc_revisions and doc_open_revision: the saved revisions of an open
// document's file (the file as first written, then one per incremental
// update), listed or opened as a new document.
#include <algorithm>

#include "automation/args.hpp"
#include "engine/revisions.hpp"
#include "handlers.hpp"

namespace vl::automation {

using engine::revision_ends;

JsonResult doc_revisions(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const std::vector<std::uint64_t> ends = revision_ends(*document);
  // Each signature's end once; a signature belongs to the revision its
  // signed bytes end in.
  std::vector<std::pair<std::string, std::uint64_t>> signatures;
  if (document->signatures() && document->parsed()) {
    for (const sign::pdf::SignatureInfo& field : *document->signatures()) {
      if (field.is_signed && field.signed_length > 0) signatures.emplace_back(field.field_name, field.signed_length);
    }
  }
  Json revisions = Json::array();
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const std::uint64_t start = i == 0 ? 0 : ends[i - 1];
    Json signed_by = Json::array();
    for (const auto& [name, end] : signatures) {
      if (end > start && end <= ends[i]) signed_by.push_back(name);
    }
    revisions.push_back(
        Json{{"bytes", ends[i] - start}, {"end", ends[i]}, {"revision", i + 1}, {"signed_by", std::move(signed_by)}});
  }
  return Json{{"revisions", std::move(revisions)}, {"unsaved_changes", document->changed()}};
}

JsonResult doc_open_revision(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const auto revision_arg, args::opt_int(args, "revision"));
  if (!revision_arg) return base::err(ToolError::invalid_argument("revision is required"));
  const auto revision = static_cast<std::uint64_t>(std::max<std::int64_t>(*revision_arg, 0));
  const std::vector<std::uint64_t> ends = revision_ends(*document);
  if (revision < 1 || revision > ends.size()) {
    return base::err(ToolError::msg("the document has " + std::to_string(ends.size()) + " revision(s)"));
  }
  auto opened = engine::open_revision(session.engine(), *document, revision);
  if (!opened.ok()) return base::err(ToolError::from_error(opened.error()));
  const engine::Document* revision_document = session.engine().document(opened.value());
  if (revision_document == nullptr) return base::err(ToolError::msg("the document vanished"));
  return document_summary(*revision_document);
}

}  // namespace vl::automation
