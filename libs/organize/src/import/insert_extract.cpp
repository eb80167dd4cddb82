/*
 * Inserts copied pages into an existing document, or builds new documents from chosen pages of a
 * source. Inserting copies the pages, merges duplicates among the objects that came with them, and
 * then shifts the page labels to match the new order. Extracting is split in two: prepare reads
 * once what does not depend on the chosen pages, and each extract call uses that to fill a fresh
 * document with pages, labels, information entries and identity.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "cos/names.hpp"
#include "import/insert_copies.hpp"
#include "import/source_pages.hpp"
#include "labels/labels_by_page.hpp"
#include "organize/dedupe.hpp"
#include "organize/import.hpp"
#include "organize/info.hpp"
#include "organize/pdfx.hpp"
#include "organize/prune.hpp"

namespace vl::organize::import {

namespace names = cos::names;

namespace {

// The information entries an extract keeps.
constexpr std::array<std::string_view, 4> kCarriedInfo{names::kTitle, names::kAuthor, names::kSubject,
                                                       names::kKeywords};

}  // namespace

// Shared by the extractor and read by each extract call. The pages hold a pointer to the source
// document, not a copy, so the source must outlive the extractor.
struct PageExtractor::Prepared {
  SourcePages pages;
  std::array<std::optional<std::string>, kCarriedInfo.size()> info;
  pdfx::PdfxIdentity identity;
  std::optional<labels::detail::PageLabels> page_labels;
};

base::Result<std::vector<cos::ObjectId>, Error> insert_copies(cos::Document& target, const cos::Document& source,
                                                              std::span<const std::uint64_t> indices,
                                                              std::uint64_t position) {
  const std::vector<std::uint32_t> before = target.object_numbers();
  // Tells new objects from old by number alone, which relies on object_numbers being in ascending
  // order. If the highest number was 40, the threshold is 41 and only objects from 41 on are
  // offered for merging; an empty target starts at 1.
  const std::uint32_t threshold = before.empty() ? 1 : before.back() + 1;
  VL_TRY(CopiedPages copied, copy_pages(target, source, indices, position));
  std::vector<cos::ObjectId> added;
  for (const std::uint32_t number : target.object_numbers()) {
    if (number >= threshold) added.push_back({number, target.generation(number)});
  }
  dedupe::dedupe_objects(target, added, true);
  return std::move(copied.page_ids);
}

base::Result<std::vector<cos::ObjectId>, Error> insert_pages(cos::Document& target, const cos::Document& source,
                                                             std::span<const std::uint64_t> indices,
                                                             std::uint64_t position) {
  const auto count = page_count(target);
  // Read before the copy, while page indices still match the stored labels. A failed count leaves
  // the labels out here and is not returned as an error.
  const auto page_labels = count.ok() ? labels::detail::labels_by_page(target, *count) : std::nullopt;
  VL_TRY(std::vector<cos::ObjectId> ids, insert_copies(target, source, indices, position));
  if (page_labels) {
    // The new pages are labelled as new blank pages are.
    std::vector<labels::detail::PageOrigin> origins = labels::detail::unmoved_origins(*count);
    const auto at = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(position, *count));
    // The same clamp as in copy_pages, so labels and pages shift at the same place. With 5 pages,
    // position 9 and two copies, both empty origins go in at 5 and the list has 7 entries.
    origins.insert(origins.begin() + at, ids.size(), std::nullopt);
    VL_CHECK(labels::detail::carry_labels(target, page_labels, origins));
  }
  return ids;
}

base::Result<PageExtractor, Error> PageExtractor::prepare(const cos::Document& source) {
  VL_TRY(SourcePages pages, read_source_pages(source));
  auto prepared = std::make_shared<Prepared>();
  prepared->pages = std::move(pages);
  for (std::size_t i = 0; i < kCarriedInfo.size(); ++i) prepared->info[i] = info_text(source, kCarriedInfo[i]);
  prepared->identity = pdfx::read_identity(source);
  prepared->page_labels = labels::detail::labels_by_page(source, prepared->pages.entries.size());
  return PageExtractor(std::move(prepared));
}

std::uint64_t PageExtractor::page_count() const { return prepared_->pages.entries.size(); }

base::Result<cos::Document, Error> PageExtractor::extract(std::span<const std::uint64_t> indices) const {
  // Has to come first: the label loop below indexes by these values without a further check.
  VL_CHECK(check_page_indices(indices, page_count()));
  cos::Document extract = cos::Document::new_document();
  // Made to be written out while the source is loaded: its streams view
  // the source's bytes, so a large split holds no second copy of them.
  extract.share_foreign_buffers();
  VL_TRY(const cos::ObjectId root, page_tree_root(extract));
  VL_TRY(CopiedPages copied, copy_unlisted_pages(extract, prepared_->pages, indices, root));
  std::vector<PageEntry> order;
  order.reserve(copied.page_ids.size());
  // The inherited part is empty because the copy has written those attributes into the page
  // itself.
  for (const cos::ObjectId id : copied.page_ids) order.push_back({id, {}});
  VL_CHECK(write_page_tree(extract, order));
  if (const auto& source_labels = prepared_->page_labels) {
    std::vector<labels::detail::PageLabel> taken;
    taken.reserve(indices.size());
    // Labels follow the order of the request, one per index: indices 4, 0 take the label of the
    // fifth page and then that of the first, and a repeated index repeats its label.
    for (const std::uint64_t index : indices) taken.push_back(source_labels->pages[index]);
    VL_CHECK(labels::write_page_labels(extract, labels::detail::ranges_of(source_labels->ranges, taken)));
  }
  for (std::size_t i = 0; i < kCarriedInfo.size(); ++i) {
    if (prepared_->info[i]) VL_CHECK(set_info_text(extract, kCarriedInfo[i], *prepared_->info[i]));
  }
  // The object map is moved out here, so nothing after this may use it.
  VL_CHECK(
      pdfx::write_identity(extract, *prepared_->pages.document, prepared_->identity, std::move(copied.object_map)));
  VL_CHECK(prune::prune_unused_xobjects(extract));
  return extract;
}

base::Result<cos::Document, Error> extract_pages(const cos::Document& source, std::span<const std::uint64_t> indices) {
  // Prepares for a single use; a caller making several extracts from one source saves repeated
  // reading by keeping a PageExtractor.
  VL_TRY(const PageExtractor extractor, PageExtractor::prepare(source));
  return extractor.extract(indices);
}

}  // namespace vl::organize::import
