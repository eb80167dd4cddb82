#include "labels/labels_by_page.hpp"

#include <limits>
#include <utility>

namespace vl::organize::labels::detail {

namespace {

// Whether two pages show the same style and prefix.
bool same_look(std::span<const LabelRange> ranges, const PageLabel& a, const PageLabel& b) {
  const LabelRange& x = ranges[a.range];
  const LabelRange& y = ranges[b.range];
  return a.range == b.range || (x.style == y.style && x.prefix == y.prefix);
}

// The label the page after one labelled `label` gets in the same range;
// none past the largest number.
std::optional<PageLabel> following(std::span<const LabelRange> ranges, const PageLabel& label) {
  if (ranges[label.range].style == LabelStyle::None) return label;
  if (label.number == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return PageLabel{label.range, label.number + 1};
}

bool continues(std::span<const LabelRange> ranges, const PageLabel& label, const PageLabel& next) {
  const std::optional<PageLabel> expected = following(ranges, label);
  return expected && same_look(ranges, *expected, next) && expected->number == next.number;
}

// The label of a new page at `position`, the pages before it labelled
// already and `next` the label of the first old page after it (none: no
// such page). A decimal range of its own is added to the ranges.
base::Result<PageLabel, Error> blank_label(std::vector<LabelRange>& ranges, const std::vector<PageLabel>& before_it,
                                           const PageLabel* next, std::uint64_t position) {
  if (!before_it.empty()) {
    const std::optional<PageLabel> carried = following(ranges, before_it.back());
    const bool taken = next != nullptr && continues(ranges, before_it.back(), *next);
    if (carried && !taken) {
      const LabelRange& range = ranges[carried->range];
      if (label_of_page({range.prefix, 0, carried->number, range.style}, 0).ok()) return *carried;
    }
  }
  if (position >= std::numeric_limits<std::uint32_t>::max()) return base::err(label_error("a page number overflows"));
  ranges.push_back(LabelRange::default_range());
  return PageLabel{ranges.size() - 1, static_cast<std::uint32_t>(position + 1)};
}

}  // namespace

std::optional<PageLabels> labels_by_page(const cos::Document& document, std::uint64_t count) {
  auto read = read_page_labels(document);
  if (!read.ok() || read->empty()) return std::nullopt;
  PageLabels labels{std::move(read).value(), {}};
  std::vector<LabelRange>& ranges = labels.ranges;
  if (ranges.front().start != 0) ranges.insert(ranges.begin(), LabelRange::default_range());
  labels.pages.reserve(count);
  std::size_t at = 0;
  for (std::uint64_t page = 0; page < count; ++page) {
    while (at + 1 < ranges.size() && ranges[at + 1].start <= page) ++at;
    const auto number = number_of_page(ranges[at], page);
    if (!number.ok()) return std::nullopt;
    labels.pages.push_back({at, number.value()});
  }
  return labels;
}

std::vector<PageOrigin> unmoved_origins(std::uint64_t count) {
  std::vector<PageOrigin> origins;
  origins.reserve(count + 1);
  for (std::uint64_t page = 0; page < count; ++page) origins.emplace_back(page);
  return origins;
}

std::vector<LabelRange> ranges_of(std::span<const LabelRange> ranges, std::span<const PageLabel> pages) {
  std::vector<LabelRange> out;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const PageLabel& label = pages[page];
    if (page > 0 && continues(ranges, pages[page - 1], label)) continue;
    const LabelRange& range = ranges[label.range];
    out.push_back({range.prefix, page, label.number, range.style});
  }
  return out;
}

base::Status<Error> carry_labels(cos::Document& document, const std::optional<PageLabels>& before,
                                 std::span<const PageOrigin> origins) {
  if (!before) return base::ok_status<Error>();
  std::vector<LabelRange> ranges = before->ranges;
  // For each new page, the label of the first old page after it: a run of
  // new pages must not take a number that page already shows.
  std::vector<const PageLabel*> next_old(origins.size() + 1, nullptr);
  for (std::size_t page = origins.size(); page-- > 0;) {
    next_old[page] = origins[page] ? &before->pages[*origins[page]] : next_old[page + 1];
  }
  std::vector<PageLabel> after;
  after.reserve(origins.size());
  for (std::size_t page = 0; page < origins.size(); ++page) {
    if (origins[page]) {
      after.push_back(before->pages[*origins[page]]);
      continue;
    }
    VL_TRY(const PageLabel label, blank_label(ranges, after, next_old[page + 1], page));
    after.push_back(label);
  }
  // The ranges stored are still right when they give each page, where it
  // now is, the label it carries.
  const std::optional<PageLabels> stored = labels_by_page(document, after.size());
  if (stored && stored->pages == after) return base::ok_status<Error>();
  return write_page_labels(document, ranges_of(ranges, after));
}

}  // namespace vl::organize::labels::detail
