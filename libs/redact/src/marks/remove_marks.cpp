// Removing redaction marks without applying them.
#include <algorithm>

#include "cos/names.hpp"
#include "model/page.hpp"
#include "redact/marks.hpp"
#include "removal.hpp"

namespace vl::redact {

// Collects the ids of the marks on the chosen pages, then has detail::drop_annotations take them
// off the page lists.
base::Result<std::uint64_t, RedactError> remove_marks(cos::Document& document,
                                                      std::optional<std::span<const std::uint64_t>> pages) {
  std::vector<cos::ObjectId> ids;
  for (const RedactionMark& mark : collect_marks(document)) {
    // Absent pages selects every page; an empty span selects none and ends in NoMarks.
    if (pages && std::find(pages->begin(), pages->end(), mark.page) == pages->end()) continue;
    ids.push_back(mark.id);
  }
  if (ids.empty()) return base::err(RedactError(RedactError::NoMarks{}));
  for (const model::Page& page : model::pages(document)) {
    // Every page is checked against the whole id list; false leaves an emptied /Annots as an empty
    // array.
    VL_CHECK(detail::drop_annotations(document, page.id, ids, false));
  }
  return static_cast<std::uint64_t>(ids.size());
}

}  // namespace vl::redact
