/*
 * Turns a tool's page list argument into 0-based page indices. When the argument is absent,
 * pages_or_all writes out every index, while listed_pages returns an empty list and leaves its
 * meaning to the engine.
 */
#include "page_selection.hpp"

#include "automation/args.hpp"

namespace vl::automation {

ToolRead<std::vector<std::size_t>> pages_or_all(const Session& session, const nlohmann::json& args,
                                                std::string_view name) {
  if (args::get(args, name) != nullptr) return session.doc_pages(args, name);
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  std::vector<std::size_t> all(document->view().pages.size());
  // A document of three pages gives 0, 1, 2; one without pages gives an empty list.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

ToolRead<std::vector<std::uint64_t>> listed_pages(const Session& session, const nlohmann::json& args) {
  VL_TRY(const std::optional<std::vector<std::int64_t>> listed, args::opt_int_list(args, "pages"));
  std::vector<std::uint64_t> pages;
  if (listed) {
    VL_TRY(const std::vector<std::size_t> chosen, session.doc_pages(args, "pages"));
    pages.assign(chosen.begin(), chosen.end());
  }
  return pages;
}

}  // namespace vl::automation
