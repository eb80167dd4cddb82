// doc_hidden_info and doc_remove_hidden: the engine's count of each
// hidden-information category, and its removal as one engine edit.
#include <algorithm>
#include <numeric>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "handlers.hpp"
#include "redact/sanitize.hpp"

namespace vl::automation {
namespace {

// The 64-bit start value sets the type of the running sum; a plain 0 would add up in int. No
// categories give 0.
std::uint64_t total(const std::vector<redact::sanitize::CategoryCount>& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0},
                         [](std::uint64_t sum, const redact::sanitize::CategoryCount& c) { return sum + c.count; });
}

}  // namespace

JsonResult doc_hidden_info(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const std::vector<redact::sanitize::CategoryCount> counts = document->hidden_information();
  Json categories = Json::array();
  for (const redact::sanitize::CategoryCount& c : counts) {
    categories.push_back({{"category", redact::category_id(c.category)},
                          {"label", redact::category_label(c.category)},
                          {"count", c.count}});
  }
  return Json{{"total", total(counts)}, {"categories", std::move(categories)}};
}

// Without "categories" the whole document is sanitized; with them only the named ones are removed.
// An empty list is refused, so it can't be taken for a request to remove everything.
JsonResult doc_remove_hidden(Session& session, const Json& args) {
  std::optional<std::vector<redact::SanitizeCategory>> chosen;
  if (args::get(args, "categories") != nullptr) {
    VL_TRY(const std::vector<std::string> keys, args::req_str_list(args, "categories"));
    if (keys.empty()) return base::err(ToolError::invalid_argument("categories is empty"));
    // From here the optional holds a list, which is what later selects removal by category.
    chosen.emplace();
    for (const std::string& key : keys) {
      const std::optional<redact::SanitizeCategory> category = redact::category_from_id(key);
      if (!category) {
        return base::err(
            ToolError::invalid_argument("unknown category " + automation::quoted(key) + " (see doc_hidden_info)"));
      }
      // A category named twice is one category.
      if (std::find(chosen->begin(), chosen->end(), *category) == chosen->end()) chosen->push_back(*category);
    }
  }
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // Taken before the edit and over all categories, chosen or not, since "removed" is the
  // difference between two totals.
  const std::uint64_t before = total(document->hidden_information());
  // Both branches are wrapped in engine::Edit because the conditional operator needs one common
  // type.
  engine::Edit edit = chosen ? engine::Edit(engine::RemoveHiddenInformation{std::move(*chosen)})
                             : engine::Edit(engine::SanitizeDocument{});
  VL_TRY(Json summary, session.apply_edit(args, std::move(edit)));
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  const std::uint64_t now = total(after->hidden_information());
  // The totals are unsigned, so a plain subtraction would wrap if the count grew: 7 then 2 gives
  // 5, 3 then 4 gives 0.
  summary["removed"] = now < before ? before - now : 0;
  return summary;
}

}  // namespace vl::automation
