/*
 * Deletes the pages at the given indices: it splits the pages into kept and removed, writes a page
 * tree of the kept ones, then repairs labels, form fields and destinations that depended on the
 * removed ones. An index given twice counts once.
 */
#include "organize/page_edits.hpp"

#include <utility>

#include "cos/names.hpp"
#include "detail/annotations.hpp"
#include "labels/labels_by_page.hpp"
#include "organize/destinations.hpp"

namespace vl::organize {

namespace names = cos::names;

base::Status<Error> delete_pages(cos::Document& document, std::span<const std::uint64_t> indices) {
  VL_TRY(std::vector<PageEntry> pages, read_pages(document));
  VL_CHECK(check_page_indices(indices, pages.size()));
  std::vector<bool> chosen(pages.size(), false);
  for (const std::uint64_t index : indices) chosen[index] = true;

  std::vector<PageEntry> remaining;
  std::vector<labels::detail::PageOrigin> origins;
  std::vector<cos::ObjectId> removed;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (chosen[i]) {
      removed.push_back(pages[i].id);
    } else {
      remaining.push_back(std::move(pages[i]));
      // Removing index 1 of four pages leaves origins 0, 2 and 3.
      origins.emplace_back(i);
    }
  }
  // Checked before the first write, so this error leaves the document unchanged.
  if (remaining.empty()) return base::err(Error(Error::LastPage{}));

  // Labels are read by old page position, so this must come before the tree is rewritten.
  const auto page_labels = labels::detail::labels_by_page(document, pages.size());
  VL_CHECK(write_page_tree(document, remaining));
  VL_CHECK(labels::detail::carry_labels(document, page_labels, origins));
  VL_CHECK(remove_widget_fields(document, detail::annotations_of(document, removed, names::kWidget)));
  VL_CHECK(repair_destinations(document, removed, remaining));
  // Deleted last, because annotations_of above still reads the removed pages.
  for (const cos::ObjectId id : removed) document.delete_object(id.number, id.generation);
  return base::ok_status<Error>();
}

}  // namespace vl::organize
