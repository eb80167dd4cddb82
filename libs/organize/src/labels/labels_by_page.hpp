// Page labels that travel with their pages. The label ranges are keyed by
// page position, so an edit that deletes, inserts, moves or copies pages
// would leave every later page with its neighbour's label. The edits take
// each page's label before they change the page list, put the labels in the
// new order and write them back as the fewest ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "organize/error.hpp"
#include "organize/labels.hpp"

namespace vl::organize::labels::detail {

// One page's label: the range whose style and prefix it shows (an index
// into the ranges it goes with) and its number there (an unnumbered
// range's first number). Pages point at ranges rather than copy prefixes,
// so a million pages with long prefixes cost no more than short ones.
struct PageLabel {
  std::size_t range = 0;
  std::uint32_t number = 1;
  bool operator==(const PageLabel&) const = default;
};

// The label of every page, with the ranges it refers to.
struct PageLabels {
  std::vector<LabelRange> ranges;
  std::vector<PageLabel> pages;
};

// Where a page of an edited document comes from: its index before the
// edit, or none for a new page (a blank one, or one from another file).
using PageOrigin = std::optional<std::uint64_t>;

// The label of each of the count pages (pages before the first range read
// as their positions, as everywhere else). None when the document has no
// labels, and when they can't be read: a damaged label tree is left as it
// is rather than stopping a page edit.
std::optional<PageLabels> labels_by_page(const cos::Document& document, std::uint64_t count);

// Origins 0..count-1: every page where it was, to edit from.
std::vector<PageOrigin> unmoved_origins(std::uint64_t count);

// The fewest ranges that give each page its label.
std::vector<LabelRange> ranges_of(std::span<const LabelRange> ranges, std::span<const PageLabel> pages);

// Writes the labels of the edited document's pages, page i taking the
// label of the page origins[i] was before the edit; nothing when the
// document had no labels (before is none) or the stored ranges already
// give every page its label. A new page continues the range of the page
// before it when no old page after it shows the number it would get and
// the number can be written; otherwise it gets a decimal range of its own
// numbered by its position, the number it would show in an unlabelled
// document. A run of new pages is labelled page by page in this way.
base::Status<Error> carry_labels(cos::Document& document, const std::optional<PageLabels>& before,
                                 std::span<const PageOrigin> origins);

}  // namespace vl::organize::labels::detail
