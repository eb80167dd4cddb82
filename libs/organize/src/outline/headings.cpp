/*
 * Makes a bookmark tree from a document's headings and puts it first in the outline, under one new
 * top item with the given title. Headings are taken in order, and a stack of open groups decides
 * which item each one belongs to. Links are written when every group's list of children is
 * complete, then the top item joins the root's list and recount runs last.
 */
#include "organize/outline.hpp"

#include <utility>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "organize/pages.hpp"
#include "outline/tree.hpp"

namespace vl::organize::outline {

namespace names = cos::names;

base::Result<Path, OutlineError> items_from_headings(cos::Document& document, std::string_view title,
                                                     std::span<const Heading> headings) {
  if (headings.empty()) return base::err(OutlineError(OutlineError::NoHeadings{}));
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  // All pages are checked before the first object is added, so a bad heading adds nothing;
  // pages[heading.page] below relies on it.
  for (const Heading& heading : headings) {
    if (heading.page >= pages.size()) return base::err(OutlineError(Error::page_out_of_range(heading.page)));
  }

  VL_TRY(const cos::ObjectId top,
         document.add_object(cos::Dictionary::from_iter({{names::kTitle, cos::PdfString::from_text(title)}})));
  struct Group {
    cos::ObjectId id;
    std::uint8_t level;
    std::vector<cos::ObjectId> children;
  };
  // Open levels, innermost last; a heading closes every open level at or
  // below its own and joins the one left on top.
  std::vector<Group> open{{top, 0, {}}};
  std::vector<Group> finished;
  for (const Heading& heading : headings) {
    cos::Dictionary item = cos::Dictionary::from_iter(
        {{names::kTitle, cos::PdfString::from_text(heading.text)},
         {names::kDest, cos::Object::Array{pages[heading.page].id, cos::Object::name(names::kXYZ), {}, {}, {}}}});
    if (heading.element) item.set(names::kSE, *heading.element);
    VL_TRY(const cos::ObjectId id, document.add_object(std::move(item)));
    // Levels 1, 2, 2, 1 give an item with two children, then its sibling. A jump from 1 to 3 nests
    // directly under the 1. The size test keeps the top item open even for a heading of level 0.
    while (open.size() > 1 && open.back().level >= heading.level) {
      finished.push_back(std::move(open.back()));
      open.pop_back();
    }
    open.back().children.push_back(id);
    open.push_back({id, heading.level, {}});
  }
  for (Group& group : open) finished.push_back(std::move(group));

  for (const Group& group : finished) {
    VL_CHECK(detail::relink(document, group.id, group.children));
    // Items with children start open; those without get no /Count here.
    if (!group.children.empty() && group.id != top) {
      VL_CHECK(detail::set_entries(document, group.id, {{names::kCount, cos::Object(1)}}));
    }
  }
  VL_TRY(const cos::ObjectId root, detail::parent_for(document, {}));
  detail::IdSet visited{root};
  std::vector<cos::ObjectId> list = detail::children(document, root, visited);
  list.insert(list.begin(), top);
  VL_CHECK(detail::relink(document, root, list));
  VL_CHECK(detail::set_entries(document, top, {{names::kCount, cos::Object(1)}}));
  VL_CHECK(detail::recount(document));
  return Path{0};
}

}  // namespace vl::organize::outline
