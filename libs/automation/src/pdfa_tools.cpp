// pdfa_verify and pdfa_convert: an open document checked against a PDF/A
// level, and brought closer to it as one undoable edit.
#include "automation/args.hpp"
#include "handlers.hpp"
#include "preflight/level.hpp"

namespace vl::automation {
namespace {

ToolRead<preflight::PdfaLevel> pdfa_level(const Json& args) {
  VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, "level"));
  const std::string_view given = text.value_or("2b");
  const std::optional<preflight::PdfaLevel> level = preflight::PdfaLevel::parse(given);
  if (!level) return base::err(ToolError::invalid_argument(preflight::PdfaLevel::unknown_message(given)));
  return *level;
}

}  // namespace

namespace a11y {

Json pdfa_issue_json(const preflight::Finding& finding) {
  return {{"clause", finding.clause},
          {"fixable", finding.fixable},
          {"message", finding.message},
          {"page", finding.page ? Json(*finding.page + 1) : Json(nullptr)}};
}

}  // namespace a11y

JsonResult pdfa_verify(Session& session, const Json& args) {
  VL_TRY(const preflight::PdfaLevel level, pdfa_level(args));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // An unreadable document has no findings to give: it is not compliant.
  const std::optional<preflight::Conformance> declared = document->pdfa_conformance();
  if (!declared) return base::err(ToolError::msg("the document can't be read for checking"));
  Json issues = Json::array();
  for (const preflight::Finding& finding : document->preflight(level)) issues.push_back(a11y::pdfa_issue_json(finding));
  Json intents = Json::array();
  for (const std::string& condition : declared->output_conditions) intents.push_back(condition);
  const bool compliant = issues.empty();
  return Json{{"level", level.label()},
              {"compliant", compliant},
              {"issues", std::move(issues)},
              {"declared",
               {{"pdfa", declared->pdfa ? Json(declared->pdfa->label()) : Json(nullptr)},
                {"pdfua", declared->pdfua_part ? Json(*declared->pdfua_part) : Json(nullptr)},
                {"output_intents", std::move(intents)}}}};
}

JsonResult pdfa_convert(Session& session, const Json& args) {
  VL_TRY(const preflight::PdfaLevel level, pdfa_level(args));
  // The edit resolves "doc" itself; its summary gives way to the check's.
  if (auto applied = session.apply_edit(args, engine::SaveAsPdfa{level}); !applied.ok()) {
    return base::err(std::move(applied).error());
  }
  return pdfa_verify(session, args);
}

}  // namespace vl::automation
