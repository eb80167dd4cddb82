#include "organize/labels.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "organize/limits.hpp"
#include "organize/pages.hpp"

namespace vl::organize::labels {

namespace {

// The last range starting at or before the page; the list starts at 0.
const LabelRange& range_at(const std::vector<LabelRange>& ranges, std::uint64_t page) {
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), page,
                                      [](std::uint64_t p, const LabelRange& r) { return p < r.start; });
  return *std::prev(after);
}

// Whether `next` only carries on `kept`: same style and prefix, and its
// first number is where kept's numbers have got to (in 32 bits).
bool continues(const LabelRange& kept, const LabelRange& next) {
  if (kept.style != next.style || kept.prefix != next.prefix) return false;
  const std::uint64_t offset = next.start - kept.start;
  const std::uint64_t number = std::uint64_t{kept.first} + offset;
  if (offset > std::numeric_limits<std::uint32_t>::max() || number > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }
  return number == next.first;
}

}  // namespace

base::Status<Error> set_page_labels(cos::Document& document, std::uint64_t first_page, std::uint64_t last_page,
                                    LabelStyle style, std::string_view prefix, std::uint32_t first_number) {
  if (prefix.size() > kMaxLabelBytes) return base::err(label_error("a prefix exceeds 1024 UTF-8 bytes"));
  VL_TRY(const std::uint64_t count, page_count(document));
  if (last_page >= count) return base::err(Error::page_out_of_range(last_page));
  if (last_page < first_page) return base::err(Error::page_out_of_range(first_page));
  VL_TRY(std::vector<LabelRange> existing, read_page_labels(document));
  // Pages before an existing first range read as their 1-based positions.
  if (existing.empty() || existing.front().start != 0) existing.insert(existing.begin(), LabelRange::default_range());

  std::vector<LabelRange> ranges;
  for (const LabelRange& range : existing) {
    if (range.start < first_page) ranges.push_back(range);
  }
  ranges.push_back({std::string(prefix), first_page, std::max<std::uint32_t>(first_number, 1), style});
  if (last_page + 1 < count) {
    // The pages after the run keep their labels: the range in effect there
    // starts again where the run ends.
    const std::uint64_t resume = last_page + 1;
    const LabelRange& before = range_at(existing, resume);
    VL_TRY(const std::uint32_t number, number_of_page(before, resume));
    ranges.push_back({before.prefix, resume, number, before.style});
    for (const LabelRange& range : existing) {
      if (range.start > resume) ranges.push_back(range);
    }
  }

  std::vector<LabelRange> merged;
  for (LabelRange& range : ranges) {
    if (!merged.empty() && continues(merged.back(), range)) continue;
    merged.push_back(std::move(range));
  }
  if (merged.size() == 1 && merged.front() == LabelRange::default_range()) merged.clear();
  return write_page_labels(document, std::move(merged));
}

}  // namespace vl::organize::labels
