#include "organize/page_edits.hpp"

#include <utility>

#include "cos/names.hpp"
#include "detail/resolve.hpp"
#include "organize/destinations.hpp"

namespace vl::organize {

namespace names = cos::names;

namespace {

// The widget annotations listed by reference in the pages' /Annots, page by
// page; annotations written into the array directly are not fields' kids.
std::vector<cos::ObjectId> widgets_on(const cos::Document& document, std::span<const cos::ObjectId> pages) {
  std::vector<cos::ObjectId> widgets;
  for (const cos::ObjectId id : pages) {
    const detail::Followed page = detail::object(document, id);
    if (!page.dict()) continue;
    const detail::Followed annots = detail::follow(document, *page.dict(), names::kAnnots);
    if (!annots.array()) continue;
    for (const cos::Object& element : *annots.array()) {
      const std::optional<cos::ObjectId> annot = element.as_reference();
      if (!annot) continue;
      const detail::Followed object = detail::object(document, *annot);
      const cos::Dictionary* dict = object.dict();
      const base::ByteVec* subtype = dict ? dict->get_name(names::kSubtype) : nullptr;
      if (subtype && base::as_chars(*subtype) == names::kWidget) widgets.push_back(*annot);
    }
  }
  return widgets;
}

}  // namespace

base::Status<Error> delete_pages(cos::Document& document, std::span<const std::uint64_t> indices) {
  VL_TRY(std::vector<PageEntry> pages, read_pages(document));
  VL_CHECK(check_page_indices(indices, pages.size()));
  std::vector<bool> chosen(pages.size(), false);
  for (const std::uint64_t index : indices) chosen[index] = true;

  std::vector<PageEntry> remaining;
  std::vector<cos::ObjectId> removed;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (chosen[i]) {
      removed.push_back(pages[i].id);
    } else {
      remaining.push_back(std::move(pages[i]));
    }
  }
  if (remaining.empty()) return base::err(Error(Error::LastPage{}));

  VL_CHECK(write_page_tree(document, remaining));
  VL_CHECK(remove_widget_fields(document, widgets_on(document, removed)));
  VL_CHECK(repair_destinations(document, removed, remaining));
  for (const cos::ObjectId id : removed) document.delete_object(id.number, id.generation);
  return base::ok_status<Error>();
}

}  // namespace vl::organize
