/*
 * Adds a reference to an already stored annotation behind the last entry of a page's Annots,
 * stores the list again and reports the new entry's zero-based position.
 */
#include "detail/append.hpp"

#include "annot/addressing.hpp"

namespace vl::annot::detail {

base::Result<std::uint64_t, Error> append_annotation(cos::Document& document, cos::ObjectId page,
                                                     cos::ObjectId annotation) {
  std::vector<cos::Object> annots = page_annots(document, page);
  const std::uint64_t index = annots.size();
  annots.emplace_back(annotation);
  VL_CHECK(store_page_annots(document, page, std::move(annots)));
  return index;
}

}  // namespace vl::annot::detail
