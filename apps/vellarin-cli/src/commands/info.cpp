// info: a one-shot summary of a PDF file as one JSON object, read through
// the document inspection's summary reading, and the warnings of a text
// pass over its pages.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/commands.hpp"
#include "engine/engine.hpp"
#include "engine/page_warnings.hpp"
#include "files.hpp"
#include "output.hpp"
#include "process_end.hpp"
#include "render/inspect/summary.hpp"

namespace vl::cli {
namespace {

using Json = nlohmann::json;

Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json xfa_layout_json(const engine::Document::XfaLayoutReport& report) {
  return Json{{"fields", report.fields}, {"pages", report.pages}, {"warnings", report.warnings}};
}

// The layout the engine gives a dynamic form as it opens it; null when it
// does not open or the form could not be laid out.
Json xfa_layout_summary(const FileBytes& bytes, const std::optional<std::string>& password) {
  engine::Engine engine;
  const auto opened = engine.open("info.pdf", std::nullopt, bytes, password);
  if (!opened.ok()) return nullptr;
  const engine::Document* document = engine.document(opened.value());
  if (document == nullptr || !document->xfa_layout()) return nullptr;
  return xfa_layout_json(*document->xfa_layout());
}

// The summary lists the first pages' labels; the parse counts the pages.
Json summary(const std::string& file, const FileBytes& bytes, const render::inspect::OpenedView& opened,
             const std::optional<std::string>& password) {
  const render::inspect::OpenedDocument& doc = opened.document;
  Json labels = Json::array();
  for (const render::inspect::PageGeometry& page : doc.pages) labels.push_back(page.label);
  Json first_page = nullptr;
  if (!doc.pages.empty()) {
    first_page = Json::array({static_cast<double>(doc.pages[0].width), static_cast<double>(doc.pages[0].height)});
  }
  Json xfa = nullptr;
  if (doc.xfa) xfa = *doc.xfa ? "dynamic" : "static";
  // Keys come out sorted whatever the order here.
  Json out;
  out["annotations"] = doc.annotations.size();
  out["attachments"] = doc.attachments.size();
  out["author"] = text_or_null(doc.author);
  out["bookmarks"] = doc.outline.size();
  out["creator"] = text_or_null(doc.creator);
  out["encrypted"] = doc.encrypted;
  out["fields"] = doc.fields.size();
  out["file"] = file;
  out["file_size"] = bytes->size();
  out["first_page_pt"] = std::move(first_page);
  out["javascript"] = doc.has_javascript;
  out["layers"] = doc.layers.size();
  out["links"] = doc.links.size();
  out["page_labels"] = std::move(labels);
  out["pages"] = opened.parse->page_count();
  out["pdf_version"] = doc.pdf_version;
  out["producer"] = text_or_null(doc.producer);
  out["tagged"] = doc.tagged;
  out["title"] = text_or_null(doc.title);
  // The opening's warnings, then what drawing the pages it lists warns
  // about (check reads every page), drawn from the opening's parse.
  Json warnings = doc.warnings;
  for (std::string& warning : engine::page_warnings(bytes, password, render::inspect::kSummaryPages, opened.parse))
    warnings.push_back(std::move(warning));
  out["warnings"] = std::move(warnings);
  out["xfa"] = std::move(xfa);
  // A dynamic form's layout summary comes from the engine laying the form
  // out; without that layout it is null, as when the engine cannot open
  // the form.
  out["xfa_layout"] = doc.xfa && *doc.xfa ? xfa_layout_summary(bytes, password) : Json(nullptr);
  return out;
}

}  // namespace

Status cmd_info(Args args) {
  constexpr OptionSpec kOptions[] = {{"--password"}};
  VL_CHECK(check_options("info", args, kOptions));
  const std::vector<std::string> files = positionals(args);
  VL_CHECK(at_most_positionals("info", files, 1));
  if (files.empty()) return fail("info: missing file");
  VL_TRY(const FileBytes bytes, read_input(files[0]));
  const std::optional<std::string> password = option_value(args, "--password");
  auto opened = render::inspect::open_summary(bytes, password);
  if (!opened.ok()) return fail(files[0] + ": " + opened.error().message());
  // The parse holds every page read: the process's end takes it back.
  leave_to_process_end(opened->parse);
  return print_json(summary(files[0], bytes, *opened, password));
}

}  // namespace vl::cli
