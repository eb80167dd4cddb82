// page_find_blank: the engine's blank-page scan over the listed pages (all
// when none are listed), answered as 1-based page numbers for review.
#include "compare_handlers.hpp"
#include "engine/comparison.hpp"
#include "page_selection.hpp"

namespace vl::automation {

JsonResult page_find_blank(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::vector<std::size_t> pages, pages_or_all(session, args));
  const std::vector<std::uint64_t> scan(pages.begin(), pages.end());
  auto blank = engine::find_blank_pages(session.engine(), document->id(), scan);
  if (!blank.ok()) return base::err(ToolError::from_error(blank.error()));
  Json numbers = Json::array();
  for (const std::uint64_t page : *blank) numbers.push_back(page + 1);
  return Json{{"pages", std::move(numbers)}, {"review_required", true}};
}

}  // namespace vl::automation
