// form_detect_fields: fields proposed at the fill-in areas of printed
// forms, added as one undo step unless only asked to propose.
#include <cmath>

#include "automation/args.hpp"
#include "handlers.hpp"
#include "page_selection.hpp"

namespace vl::automation {
namespace {

// Two decimals, halves away from zero.
double hundredths(double v) { return std::round(v * 100) / 100; }

Json detected_field_json(const engine::ProposedField& field) {
  return {
      {"kind", field.check_box ? "checkbox" : "text"},
      {"name", field.name},
      {"page", field.page + 1},
      {"rect",
       {hundredths(field.rect.x0), hundredths(field.rect.y0), hundredths(field.rect.x1), hundredths(field.rect.y1)}}};
}

}  // namespace

JsonResult form_detect_fields(Session& session, const Json& args) {
  VL_TRY(const std::vector<std::uint64_t> pages, listed_pages(session, args));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  auto proposed = session.engine().propose_form_fields(id, pages);
  if (!proposed.ok()) return base::err(ToolError::from_error(proposed.error()));
  Json fields = Json::array();
  for (const engine::ProposedField& field : *proposed) fields.push_back(detected_field_json(field));
  VL_TRY(const std::optional<bool> add, args::opt_bool(args, "add"));
  if (add.value_or(true) && !proposed->empty()) {
    if (auto added = session.engine().detect_form_fields(id, pages); !added.ok()) {
      return base::err(ToolError::from_error(added.error()));
    }
  }
  return Json{{"fields", std::move(fields)}};
}

}  // namespace vl::automation
