/*
 * Reads the page tree into a flat list and writes such a list back as a tree of a single level.
 * read_pages notes the inheritable values beside each page's id, and write_page_tree puts them on
 * the pages themselves, so pages can be reordered between the two calls without losing what they
 * got from a parent node. The readers go through page_tree_root first, which makes a missing tree
 * an error.
 */
#include "organize/pages.hpp"

#include <utility>

#include "cos/names.hpp"
#include "detail/catalog.hpp"
#include "detail/rotation.hpp"
#include "model/page.hpp"

namespace vl::organize {

namespace names = cos::names;

base::Result<cos::ObjectId, Error> page_tree_root(const cos::Document& document) {
  const std::optional<detail::Catalog> catalog = detail::find_catalog(document);
  if (!catalog) return base::err(Error(Error::NoPageTree{}));
  const std::optional<cos::ObjectId> root = catalog->dict().get_reference(names::kPages);
  if (!root) return base::err(Error(Error::NoPageTree{}));
  return *root;
}

base::Result<std::vector<PageEntry>, Error> read_pages(const cos::Document& document) {
  // model::pages returns a plain list with no error, so without this check a document lacking a
  // page tree would pass for one without pages.
  VL_CHECK(page_tree_root(document));
  std::vector<model::Page> pages = model::pages(document);
  std::vector<PageEntry> entries;
  entries.reserve(pages.size());
  for (const model::Page& page : pages) {
    PageEntry entry{page.id, {}};
    for (const std::string_view key : model::kInheritableKeys) {
      if (const cos::Object* value = page.dictionary.get(key)) entry.inherited.set(key, *value);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

base::Result<std::uint64_t, Error> page_count(const cos::Document& document) {
  VL_CHECK(page_tree_root(document));
  return static_cast<std::uint64_t>(model::pages(document).size());
}

base::Status<Error> check_page_indices(std::span<const std::uint64_t> indices, std::uint64_t count) {
  for (const std::uint64_t index : indices) {
    if (index >= count) return base::err(Error::page_out_of_range(index));
  }
  return base::ok_status<Error>();
}

// The root keeps its object id and gets every page as a direct kid; the nodes that stood between
// are no longer referred to from it.
base::Status<Error> write_page_tree(cos::Document& document, std::span<const PageEntry> pages) {
  VL_TRY(const cos::ObjectId root, page_tree_root(document));
  cos::Object::Array kids;
  kids.reserve(pages.size());
  for (const PageEntry& page : pages) {
    VL_CHECK(document.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& dict) {
      for (const std::string_view key : model::kInheritableKeys) {
        // An entry the page has now wins over the noted value, which may be older.
        if (dict.contains_key(key)) continue;
        if (const cos::Object* value = page.inherited.get(key)) dict.set(key, *value);
      }
      dict.set(names::kParent, root);
    }));
    kids.emplace_back(page.id);
  }
  const auto count = static_cast<std::int64_t>(pages.size());
  VL_CHECK(document.update_dictionary(root.number, root.generation, [&](cos::Dictionary& dict) {
    dict.set(names::kType, cos::Object::name(names::kPages));
    dict.set(names::kKids, std::move(kids));
    // With no nodes in between, the number of kids is also the number of pages.
    dict.set(names::kCount, count);
    // This has to follow the loop above, which has given the pages their own values. Left on the
    // root, a /Rotate would also reach pages that had none.
    for (const std::string_view key : model::kInheritableKeys) dict.remove(key);
    dict.remove(names::kParent);
  }));
  return base::ok_status<Error>();
}

base::Result<int, Error> page_rotation(const cos::Document& document, std::uint64_t index) {
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  if (index >= pages.size()) return base::err(Error::page_out_of_range(index));
  return detail::turned(pages[index].inherited.get_i64(names::kRotate).value_or(0), 0);
}

}  // namespace vl::organize
