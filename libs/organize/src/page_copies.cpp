// Duplicating and replacing pages, both built on inserting copies of pages.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "import/insert_copies.hpp"
#include "labels/labels_by_page.hpp"
#include "organize/page_edits.hpp"

namespace vl::organize {

namespace names = cos::names;

namespace {

// What a replaced page takes over from its replacement.
constexpr std::string_view kLook[] = {names::kContents, names::kResources, names::kMediaBox, names::kCropBox,
                                      names::kBleedBox, names::kTrimBox,   names::kArtBox,   names::kRotate};

}  // namespace

// All copies go together after the last selected page, in page order, and a repeated index is
// copied once. With 5 pages and indices 3, 1, 1 the selection is 1, 3, the position is 4 and the
// new order is 0, 1, 2, 3, 1, 3, 4.
base::Status<Error> duplicate_pages(cos::Document& document, std::span<const std::uint64_t> indices) {
  VL_TRY(const std::uint64_t count, page_count(document));
  VL_CHECK(check_page_indices(indices, count));
  // Must come before selection.back(), which needs at least one element.
  if (indices.empty()) return base::ok_status<Error>();
  std::vector<std::uint64_t> selection(indices.begin(), indices.end());
  std::sort(selection.begin(), selection.end());
  selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
  // The copies carry the labels of their pages.
  const std::uint64_t position = selection.back() + 1;
  std::vector<labels::detail::PageOrigin> origins = labels::detail::unmoved_origins(count);
  origins.insert(origins.begin() + static_cast<std::ptrdiff_t>(position), selection.begin(), selection.end());
  // Read while the pages still have their old indices, which are what origins refers to.
  const auto page_labels = labels::detail::labels_by_page(document, count);
  // Copies come from a snapshot: a document is never copied into itself.
  const cos::Document snapshot = document.clone();
  VL_CHECK(import::insert_copies(document, snapshot, selection, position));
  return labels::detail::carry_labels(document, page_labels, origins);
}

// Target page objects stay and only take over the kLook entries, so references to them still hold.
// The replacements are first appended as temporary pages, then read, and deleted at the end. If a
// target is listed twice, its later replacement wins.
base::Status<Error> replace_pages(cos::Document& document, std::span<const std::uint64_t> targets,
                                  const cos::Document& source, std::span<const std::uint64_t> source_indices) {
  VL_TRY(const std::uint64_t count, page_count(document));
  VL_CHECK(check_page_indices(targets, count));
  if (source_indices.size() != targets.size() || targets.empty()) {
    return base::err(Error::invalid(std::to_string(source_indices.size()) + " pages can't replace " +
                                    std::to_string(targets.size())));
  }
  VL_TRY(const std::vector<cos::ObjectId> added, import::insert_copies(document, source, source_indices, count));
  // Read after the insertion so that the copies are included. As they were added at the end, the
  // target indices still name the same pages.
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  std::unordered_map<cos::ObjectId, const PageEntry*> entries;
  for (const PageEntry& page : pages) entries.try_emplace(page.id, &page);
  const cos::Dictionary no_inherited;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto entry = entries.find(added[i]);
    const cos::Dictionary& inherited = entry != entries.end() ? entry->second->inherited : no_inherited;
    const cos::Resolved<cos::Object> replacement(document.object(added[i].number));
    const cos::Dictionary own = replacement->as_dict() ? *replacement->as_dict() : cos::Dictionary();
    const cos::ObjectId target = pages[targets[i]].id;
    VL_CHECK(document.update_dictionary(target.number, target.generation, [&](cos::Dictionary& d) {
      for (const std::string_view key : kLook) {
        const cos::Object* value = own.get(key);
        // The copy's own entry comes first, then the value recorded for it in the page tree. A key
        // found in neither is removed, so that an old /CropBox, say, doesn't go on cropping the
        // new content.
        if (!value) value = inherited.get(key);
        if (value) {
          d.set(key, *value);
        } else {
          d.remove(key);
        }
      }
    }));
  }
  // The copies sit right behind the original pages: with 10 pages and 2 replacements they are 10
  // and 11.
  std::vector<std::uint64_t> temporary(added.size());
  for (std::size_t i = 0; i < added.size(); ++i) temporary[i] = count + i;
  return delete_pages(document, temporary);
}

}  // namespace vl::organize
