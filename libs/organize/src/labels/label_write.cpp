/*
 * Replaces the document's /PageLabels with a flat number tree built from the given ranges, or
 * removes it when there are none. write_page_labels checks each range alone, sorts the list, then
 * checks the ranges against each other and the page count. The document is changed only after
 * those checks, so a rejected list leaves the old labels in place.
 */
#include "organize/labels.hpp"

#include <algorithm>
#include <utility>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "detail/catalog.hpp"
#include "labels/label_widths.hpp"
#include "organize/limits.hpp"
#include "organize/pages.hpp"

namespace vl::organize::labels {

namespace names = cos::names;

namespace {

// /S (none for unnumbered), /P (none when empty), /St (none when 1).
cos::Dictionary label_dictionary(const LabelRange& range) {
  cos::Dictionary label;
  if (const std::optional<std::string_view> s = style_name(range.style)) label.set(names::kS, cos::Object::name(*s));
  if (!range.prefix.empty()) label.set(names::kP, cos::PdfString::from_text(range.prefix));
  // A decimal range without a prefix that counts from 1 therefore writes only /S.
  if (range.first != 1) label.set(names::kSt, static_cast<std::int64_t>(range.first));
  return label;
}

}  // namespace

base::Status<Error> write_page_labels(cos::Document& document, std::vector<LabelRange> ranges) {
  VL_CHECK(page_tree_root(document));
  const std::optional<cos::ObjectId> catalog = document.root_id();
  if (!catalog) return base::err(Error(Error::NoPageTree{}));
  if (ranges.empty()) {
    const std::optional<organize::detail::Catalog> found = organize::detail::find_catalog(document);
    // With no labels stored there is nothing to remove, and the catalog is not rewritten.
    if (found && !found->dict().contains_key(names::kPageLabels)) return base::ok_status<Error>();
    VL_CHECK(document.update_dictionary(catalog->number, catalog->generation,
                                        [](cos::Dictionary& d) { d.remove(names::kPageLabels); }));
    return base::ok_status<Error>();
  }
  if (ranges.size() >= kMaxLabelRanges) return base::err(label_error("the number tree has too many entries"));
  for (const LabelRange& range : ranges) {
    if (range.first == 0 || range.start > kMaxLabelStart) {
      return base::err(label_error("range starts and first numbers must be valid positive PDF integers"));
    }
    // Tests the label of the range's first page. check_widths skips unnumbered ranges and those
    // starting after the last page, so their prefix length is checked only here.
    VL_CHECK(label_of_page(range, range.start));
  }
  // Sorting has to come before the next two checks: adjacent_find sees only neighbours, and
  // check_widths takes the next range's start as the end of the current one. A number tree needs
  // ascending keys too.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const LabelRange& a, const LabelRange& b) { return a.start < b.start; });
  const auto same_start = [](const LabelRange& a, const LabelRange& b) { return a.start == b.start; };
  if (std::adjacent_find(ranges.begin(), ranges.end(), same_start) != ranges.end()) {
    return base::err(label_error("range start pages must be unique"));
  }
  VL_TRY(const std::uint64_t count, page_count(document));
  VL_CHECK(detail::check_widths(ranges, count));

  // Keys and values alternate: ranges starting at pages 0 and 4 give 0, dictionary, 4, dictionary,
  // hence two slots for each range.
  cos::Object::Array nums;
  nums.reserve(ranges.size() * 2);
  for (const LabelRange& range : ranges) {
    nums.emplace_back(static_cast<std::int64_t>(range.start));
    nums.emplace_back(label_dictionary(range));
  }
  // The tree is added first because the catalog entry needs its object id.
  VL_TRY(const cos::ObjectId tree, document.add_object(cos::Dictionary::from_iter({{names::kNums, std::move(nums)}})));
  VL_CHECK(document.update_dictionary(catalog->number, catalog->generation,
                                      [&](cos::Dictionary& d) { d.set(names::kPageLabels, tree); }));
  return base::ok_status<Error>();
}

}  // namespace vl::organize::labels
