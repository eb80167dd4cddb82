/*
 * Turns the settings of the page dialogs into page lists, counts, display texts and engine
 * requests, without drawing anything. Ranges in the settings count pages from 1 with both ends
 * included, while the lists handed out hold indices from 0. The hold functions and
 * duplicate_field_pages write corrected values back into the caller's settings. They have to run
 * before code that relies on a valid range, such as number_pages_edit. Nothing is remembered here
 * between calls.
 */
#include "desktop/page_dialogs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/overloaded.hpp"
#include "desktop/i18n.hpp"
#include "organize/labels.hpp"
#include "organize/page_selection.hpp"

namespace vl::desktop::dialogs {
namespace {

constexpr double kBytesPerMegabyte = 1048576.0;

// Both kinds of plan become a page selection first, so the count comes from resolve() and not from
// separate arithmetic for each kind.
std::uint64_t parts_of(const engine::SplitPlan& plan, std::uint64_t page_count) {
  const organize::PageSelection selection =
      std::visit(base::Overloaded{
                     [](const engine::SplitEvery& every) {
                       return organize::PageSelection(organize::PageSelection::Every{every.pages});
                     },
                     [](const engine::SplitBefore& before) {
                       return organize::PageSelection(organize::PageSelection::At{before.pages});
                     },
                 },
                 plan);
  return selection.resolve(page_count).size();
}

}  // namespace

std::uint64_t megabytes_to_bytes(double megabytes) {
  const double bytes = megabytes * kBytesPerMegabyte;
  // Written as a negated test so that NaN, which fails every comparison, gives 0 along with zero
  // and negative sizes.
  if (!(bytes > 0)) return 0;
  // As a double the largest 64-bit value rounds up to 2^64, so >= catches every size the cast
  // below could not represent; such a cast would be undefined.
  if (bytes >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  // The fraction of a byte is dropped: 1.5 gives exactly 1572864.
  return static_cast<std::uint64_t>(bytes);
}

// The selected pages matter only in SelectedPages mode. PageCount leaves the switch, so the last
// return serves it.
SplitChoice split_choice(const SplitSettings& settings, std::span<const std::uint64_t> selected) {
  switch (settings.mode) {
    case SplitMode::SelectedPages: return engine::SplitPlan(engine::SplitBefore{{selected.begin(), selected.end()}});
    case SplitMode::FileSize: return SplitBySize{megabytes_to_bytes(settings.size_mb)};
    case SplitMode::Bookmarks: return SplitAtBookmarks{};
    case SplitMode::PageCount: break;
  }
  return engine::SplitPlan(engine::SplitEvery{settings.pages_per_file});
}

// None means the count can't be told from page numbers alone, as when splitting by size. Bookmarks
// are counted as a split before each bookmarked page.
std::optional<std::uint64_t> split_file_count(const SplitChoice& choice, std::uint64_t page_count,
                                              std::span<const std::uint64_t> bookmark_pages) {
  return std::visit(
      base::Overloaded{
          [&](const engine::SplitPlan& plan) -> std::optional<std::uint64_t> { return parts_of(plan, page_count); },
          [](const SplitBySize&) -> std::optional<std::uint64_t> { return std::nullopt; },
          [&](const SplitAtBookmarks&) -> std::optional<std::uint64_t> {
            return parts_of(engine::SplitBefore{{bookmark_pages.begin(), bookmark_pages.end()}}, page_count);
          },
      },
      choice);
}

std::string split_summary(std::optional<std::uint64_t> files, std::uint64_t page_count) {
  const std::string n = std::to_string(page_count);
  if (!files) return i18n::fill(i18n::tr("Each file holds as many of the {n} pages as fit."), {{"n", n}});
  if (*files == 1) return i18n::fill(i18n::tr("Creates 1 file from {n} pages."), {{"n", n}});
  return i18n::fill(i18n::tr("Creates {f} files from {n} pages."), {{"f", std::to_string(*files)}, {"n", n}});
}

// From 2 to 4 of ten pages gives 1, 2, 3. A from of 0 counts as 1, and a range that is reversed or
// past the end gives an empty list.
std::vector<std::uint64_t> range_pages(std::uint64_t from, std::uint64_t to, std::uint64_t page_count) {
  std::vector<std::uint64_t> pages;
  const std::uint64_t end = std::min(to, page_count);
  for (std::uint64_t page = std::max<std::uint64_t>(from, 1) - 1; page < end; ++page) pages.push_back(page);
  return pages;
}

// The end is settled first because it is the upper limit for the start. With no pages both become
// 1, which keeps the limits of each clamp in order.
void hold_page_range(std::uint64_t& from, std::uint64_t& to, std::uint64_t page_count) {
  to = std::clamp<std::uint64_t>(to, 1, std::max<std::uint64_t>(page_count, 1));
  from = std::clamp<std::uint64_t>(from, 1, to);
}

// From 8 to 3 in ten pages ends as 8 to 8; hold_page_range alone would make it 3 to 3.
void hold_number_pages(NumberPagesSettings& settings, std::uint64_t page_count) {
  // A run that ends before it starts keeps its first page.
  settings.to = std::max(settings.to, settings.from);
  hold_page_range(settings.from, settings.to, page_count);
  settings.start = std::clamp<std::uint32_t>(settings.start, 1, kMaxLabelStart);
}

// From 3 to 7 starting at 1 names the first two labels and the last, 1 + (7 - 3) = 5.
std::string number_pages_preview(const NumberPagesSettings& settings) {
  const auto label = [&](std::uint64_t number) {
    // The sums are made in 64 bits and held to the 32-bit limit here, so a large number can't wrap
    // round to a small label.
    const auto held =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(number, std::numeric_limits<std::uint32_t>::max()));
    return settings.prefix + organize::labels::number_text(settings.style, held);
  };
  if (settings.from >= settings.to) return label(settings.start);
  return label(settings.start) + ", " + label(std::uint64_t{settings.start} + 1) + " \u2026 " +
         label(std::uint64_t{settings.start} + (settings.to - settings.from));
}

// Needs from and to of at least 1, as hold_number_pages leaves them; taking 1 from an unsigned 0
// would wrap to the largest value.
engine::NumberPages number_pages_edit(const NumberPagesSettings& settings) {
  return {settings.prefix, settings.from - 1, settings.to - 1, settings.start, settings.style};
}

// A selection keeps its order and any repeats, losing only indices past the last page; the other
// two choices come out ascending.
std::vector<std::size_t> rotate_candidates(const RotatePagesState& state,
                                           std::span<const std::uint64_t> selected_or_current,
                                           std::uint64_t page_count) {
  std::vector<std::size_t> pages;
  switch (state.pages) {
    case RotateWhich::Selection:
      for (const std::uint64_t page : selected_or_current) {
        if (page < page_count) pages.push_back(static_cast<std::size_t>(page));
      }
      return pages;
    case RotateWhich::Range:
      for (const std::uint64_t page : range_pages(state.from, state.to, page_count)) {
        pages.push_back(static_cast<std::size_t>(page));
      }
      return pages;
    case RotateWhich::All: break;
  }
  for (std::uint64_t page = 0; page < page_count; ++page) pages.push_back(static_cast<std::size_t>(page));
  return pages;
}

// The indices match the order of kAngles in rotate_direction_angle, so the two must change
// together. An angle not listed falls back to index 0, which is 90.
std::size_t rotate_direction_index(std::uint32_t angle) {
  if (angle == 270) return 1;
  if (angle == 180) return 2;
  return 0;
}

std::uint32_t rotate_direction_angle(std::size_t index) {
  constexpr std::uint32_t kAngles[] = {90, 270, 180};
  return index < 3 ? kAngles[index] : 90;
}

// Replacing 5 to 7 needs a run of 3, so in a source of 10 pages the last possible start is 10 - 3
// + 1 = 8.
ReplaceRuns hold_replace_runs(ReplaceState& state, std::uint64_t page_count) {
  hold_page_range(state.from, state.to, page_count);
  ReplaceRuns runs;
  runs.count = state.to - state.from + 1;
  // Compared before subtracting, as a source shorter than the run would wrap the unsigned result.
  // The start is then held at 1 and valid is false.
  runs.last_start = state.source_pages >= runs.count ? state.source_pages - runs.count + 1 : 1;
  state.source_start = std::clamp<std::uint64_t>(state.source_start, 1, runs.last_start);
  runs.valid = state.source_pages >= runs.count;
  return runs;
}

// Only a reversed range is corrected in the state; numbers past the document stay as entered. From
// 99 to 99 in ten pages gives index 9, the last page.
std::vector<std::uint64_t> duplicate_field_pages(DuplicateFieldState& state, std::uint64_t page_count) {
  // At least 1, so the clamp below has ordered limits even with no pages; the list is then empty
  // because end is 0.
  const std::uint64_t n = std::max<std::uint64_t>(page_count, 1);
  state.to = std::max(state.to, state.from);
  const std::uint64_t first = state.all_pages ? 0 : std::clamp<std::uint64_t>(state.from, 1, n) - 1;
  const std::uint64_t end = state.all_pages ? page_count : std::min(state.to, page_count);
  std::vector<std::uint64_t> pages;
  for (std::uint64_t page = first; page < end; ++page) pages.push_back(page);
  return pages;
}

}  // namespace vl::desktop::dialogs
