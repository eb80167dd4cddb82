// Rotating, moving and inserting blank pages: page objects keep their
// identity, so jumps to them stay valid without repair; their labels move
// with them.
#include "organize/page_edits.hpp"

#include <algorithm>
#include <utility>

#include "cos/names.hpp"
#include "detail/rotation.hpp"
#include "labels/labels_by_page.hpp"

namespace vl::organize {

namespace names = cos::names;

namespace {

// A place between pages: before any page, or right after the last one. A
// place further on is a page the document lacks, refused as such rather
// than quietly taken as the end.
base::Status<Error> check_position(std::uint64_t position, std::uint64_t count) {
  if (position > count) return base::err(Error::page_out_of_range(position));
  return base::ok_status<Error>();
}

}  // namespace

base::Status<Error> rotate_pages(cos::Document& document, std::span<const std::uint64_t> indices, std::int64_t angle) {
  if (angle % 90 != 0) return base::err(Error::invalid("rotation must be a multiple of 90 degrees"));
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  VL_CHECK(check_page_indices(indices, pages.size()));
  for (const std::uint64_t index : indices) {
    const PageEntry& page = pages[index];
    const cos::Document::ObjectPtr object = document.object(page.id.number);
    // The page's own number wins, read again for repeats; else what it
    // inherits.
    std::optional<std::int64_t> current = object->as_dict() ? object->as_dict()->get_i64(names::kRotate) : std::nullopt;
    if (!current) current = page.inherited.get_i64(names::kRotate);
    const int rotation = detail::turned(current.value_or(0), angle);
    VL_CHECK(document.update_dictionary(page.id.number, page.id.generation,
                                        [&](cos::Dictionary& d) { d.set(names::kRotate, rotation); }));
  }
  return base::ok_status<Error>();
}

base::Status<Error> move_pages(cos::Document& document, std::span<const std::uint64_t> indices, std::uint64_t target) {
  VL_TRY(std::vector<PageEntry> pages, read_pages(document));
  VL_CHECK(check_page_indices(indices, pages.size()));
  VL_CHECK(check_position(target, pages.size()));
  std::vector<bool> chosen(pages.size(), false);
  for (const std::uint64_t index : indices) chosen[index] = true;
  std::vector<labels::detail::PageOrigin> moved;
  std::vector<labels::detail::PageOrigin> order;
  for (std::size_t i = 0; i < pages.size(); ++i) (chosen[i] ? moved : order).emplace_back(i);
  // The target counts among the pages that stay where they are.
  const auto at = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(target, order.size()));
  order.insert(order.begin() + at, moved.begin(), moved.end());
  std::vector<PageEntry> reordered;
  reordered.reserve(order.size());
  for (const labels::detail::PageOrigin& origin : order) reordered.push_back(std::move(pages[*origin]));
  const auto page_labels = labels::detail::labels_by_page(document, pages.size());
  VL_CHECK(write_page_tree(document, reordered));
  return labels::detail::carry_labels(document, page_labels, order);
}

base::Result<cos::ObjectId, Error> insert_blank_page(cos::Document& document, std::uint64_t position, double width,
                                                     double height) {
  VL_TRY(std::vector<PageEntry> pages, read_pages(document));
  VL_CHECK(check_position(position, pages.size()));
  VL_TRY(const cos::ObjectId root, page_tree_root(document));
  const cos::Dictionary page = cos::Dictionary::from_iter({
      {names::kType, cos::Object::name(names::kPage)},
      {names::kParent, root},
      {names::kMediaBox, cos::Object::Array{0, 0, width, height}},
      {names::kResources, cos::Dictionary()},
  });
  const auto page_labels = labels::detail::labels_by_page(document, pages.size());
  std::vector<labels::detail::PageOrigin> origins = labels::detail::unmoved_origins(pages.size());
  origins.insert(origins.begin() + static_cast<std::ptrdiff_t>(position), std::nullopt);
  VL_TRY(const cos::ObjectId id, document.add_object(page));
  pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(position), PageEntry{id, {}});
  VL_CHECK(write_page_tree(document, pages));
  VL_CHECK(labels::detail::carry_labels(document, page_labels, origins));
  return id;
}

}  // namespace vl::organize
