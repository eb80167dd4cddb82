// doc_info, doc_list and doc_inspect: one open document described whole,
// and the open documents listed.
#include "automation/args.hpp"
#include "handlers.hpp"
#include "inspection_records.hpp"

namespace vl::automation {
namespace {

// Absent text becomes JSON null rather than a dropped key, so the report keeps the same keys for a
// document without a title or author.
Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

template <typename List, typename Record>
Json records(const List& list, Record record) {
  // Starting from an array, not a default Json, makes an empty list come out as [] instead of
  // null. The order of the list is kept.
  Json out = Json::array();
  for (const auto& item : list) out.push_back(record(item));
  return out;
}

Json doc_info_report(const engine::Document& document) {
  const render::inspect::OpenedDocument& view = document.view();
  Json pages = Json::array();
  // page_record takes the zero-based index along with the page, so this loop counts instead of
  // going through records(), which hands over the item alone.
  for (std::size_t i = 0; i < view.pages.size(); ++i) pages.push_back(page_record(i, view.pages[i]));
  Json out;
  out["document"] = document_summary(document);
  out["pdf_version"] = view.pdf_version;
  out["file_size"] = view.file_size;
  out["title"] = text_or_null(view.title);
  out["author"] = text_or_null(view.author);
  out["subject"] = text_or_null(view.subject);
  out["keywords"] = text_or_null(view.keywords);
  out["creator"] = text_or_null(view.creator);
  out["producer"] = text_or_null(view.producer);
  out["tagged"] = view.tagged;
  out["has_javascript"] = view.has_javascript;
  out["xfa"] = xfa_kind(view);
  // The warnings are those of laying the form out and of keeping its data
  // and fields in step.
  out["xfa_layout"] = xfa_layout_json(document.xfa_layout());
  out["xfa_warnings"] = document.form_messages();
  Json security = security_summary(document);
  // Only the full report says whether the owner password opened the document; security_summary
  // leaves it out for its other callers. An unprotected document gets no such key.
  if (const auto info = document.security()) security["opened_as_owner"] = info->opened_as_owner;
  out["security"] = std::move(security);
  out["pages"] = std::move(pages);
  out["outline"] = outline_list(view.outline);
  out["outline_more"] = view.outline_truncated;
  // Annotations and links need the whole view beside the item, hence the lambdas; the other record
  // functions work from the item alone and are passed directly.
  out["annotations"] = records(view.annotations, [&](const auto& a) { return annotation_record(view, a); });
  out["fields"] = records(view.fields, field_record);
  out["links"] = records(view.links, [&](const auto& l) { return link_record(view, l); });
  out["layers"] = records(view.layers, layer_record);
  out["attachments"] = records(view.attachments, attachment_record);
  out["fonts"] = records(document.fonts(), font_record);
  out["warnings"] = view.warnings;
  out["repairs"] = document.load_warnings();
  return out;
}

}  // namespace

// An unprotected document yields the single key "protected" with false, so a reader must test that
// before looking for the permissions. For a protected one, printing folds two permissions into one
// word: without can_print it is "none" whatever the quality permission says, otherwise "high" or
// "low".
Json security_summary(const engine::Document& document) {
  const auto security = document.security();
  if (!security) return Json{{"protected", false}};
  const crypt::Permissions& p = security->permissions;
  Json out{{"protected", true},
           {"method", security->method},
           {"pending", security->security_changed},
           {"printing", !p.can_print()               ? "none"
                        : p.can_print_high_quality() ? "high"
                                                     : "low"},
           {"modify", p.can_modify()},
           {"assemble", p.can_assemble()},
           {"copy", p.can_copy()},
           {"annotate", p.can_annotate()},
           {"fill_forms", p.can_fill_forms()},
           {"accessibility", p.can_extract_for_accessibility()}};
  return out;
}

JsonResult doc_info(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  return doc_info_report(*document);
}

// The arguments are not read. With nothing open the answer is still an object, holding an empty
// "documents" array.
JsonResult doc_list(Session& session, const Json&) {
  Json documents = Json::array();
  for (const engine::Document* document : session.engine().documents()) {
    documents.push_back(document_summary(*document));
  }
  return Json{{"documents", std::move(documents)}};
}

// The shape of the answer depends on "doc": given, it is the bare report of that document; absent,
// it is an object whose "documents" array holds a full report per open document. The optional read
// comes first because doc_arg is wanted only when a document was named.
JsonResult doc_inspect(Session& session, const Json& args) {
  VL_TRY(const auto doc, args::opt_int(args, "doc"));
  if (doc) {
    VL_TRY(const engine::Document* document, session.doc_arg(args));
    return doc_info_report(*document);
  }
  Json documents = Json::array();
  for (const engine::Document* document : session.engine().documents()) {
    documents.push_back(doc_info_report(*document));
  }
  return Json{{"documents", std::move(documents)}};
}

}  // namespace vl::automation
