/*
 * Keeps the find bar's matches as pages are searched in whatever order, steps through them and
 * words the counter. The list stays sorted by page and then start, which the binary searches rely
 * on, and the current match is an index into it that merging must carry over.
 */
#include "desktop/canvas/find_bar.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::canvas {
namespace {

bool before(const FindMatch& a, const FindMatch& b) { return a.page != b.page ? a.page < b.page : a.start < b.start; }

}  // namespace

// Wraps at both ends: of 5 matches, Next from 4 gives 0 and Previous from 0 gives 4. Adding count
// before subtracting keeps the unsigned value from going below zero.
std::optional<std::size_t> step_index(std::size_t count, std::optional<std::size_t> current, FindStep step) {
  if (count == 0) return std::nullopt;
  const std::size_t c = std::min(current.value_or(0), count - 1);
  return step == FindStep::Next ? (c + 1) % count : (c + count - 1) % count;
}

// The span points into bar.matches, so it is void once the list changes. For a page without
// matches it is empty but sits where they would go.
std::span<const FindMatch> matches_on_page(const FindBar& bar, std::uint64_t page) {
  const auto first = std::lower_bound(bar.matches.begin(), bar.matches.end(), page,
                                      [](const FindMatch& m, std::uint64_t p) { return m.page < p; });
  const auto last =
      std::upper_bound(first, bar.matches.end(), page, [](std::uint64_t p, const FindMatch& m) { return p < m.page; });
  return {first, last};
}

// Replaces the page's matches. Returns true only when a new current match had to be picked, which
// tells the caller to go to it.
bool merge_page_matches(FindBar& bar, std::uint64_t page, std::vector<FindMatch> found, std::uint64_t current_page) {
  std::optional<FindMatch> remembered;
  // A copy, since the index shifts: with match 3 current, four new ones on an earlier page make it
  // 7.
  if (bar.current && *bar.current < bar.matches.size()) remembered = bar.matches[*bar.current];
  for (FindMatch& match : found) match.page = page;
  std::stable_sort(found.begin(), found.end(), before);
  // The list is ordered by page: the page's matches are one run of it.
  const std::span<const FindMatch> old = matches_on_page(bar, page);
  const auto first = bar.matches.begin() + (old.data() - bar.matches.data());
  const auto at = bar.matches.erase(first, first + static_cast<std::ptrdiff_t>(old.size()));
  bar.matches.insert(at, std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  bar.current.reset();
  if (remembered) {
    const std::span<const FindMatch> same_page = matches_on_page(bar, remembered->page);
    const auto again = std::find_if(same_page.begin(), same_page.end(), [&](const FindMatch& m) {
      return m.start == remembered->start && m.end == remembered->end;
    });
    if (again != same_page.end()) bar.current = static_cast<std::size_t>(&*again - bar.matches.data());
  }
  if (bar.current || bar.matches.empty()) return false;
  // Picks the first match on the current page or after it, else wraps to the first of all.
  const auto next = std::lower_bound(bar.matches.begin(), bar.matches.end(), current_page,
                                     [](const FindMatch& m, std::uint64_t p) { return m.page < p; });
  bar.current = next == bar.matches.end() ? 0 : static_cast<std::size_t>(next - bar.matches.begin());
  return true;
}

namespace {

std::string searching_text(std::uint64_t pages_searched, std::uint64_t pages_to_search) {
  return i18n::fill(i18n::tr("Searching\u2026 {s}/{p}"),
                    {{"s", std::to_string(pages_searched)}, {"p", std::to_string(pages_to_search)}});
}

}  // namespace

// A blank query gives no text. The plus sign marks a search still running, as in "3 of 12+".
std::string find_count_text(const FindBar& bar, std::uint64_t pages_searched, std::uint64_t pages_to_search) {
  if (base::utf8::trim(bar.query).empty()) return {};
  const bool more = pages_searched < pages_to_search;
  if (bar.matches.empty()) {
    if (!more) return std::string(i18n::tr("No matches"));
    return searching_text(pages_searched, pages_to_search);
  }
  const std::size_t c = bar.current ? *bar.current + 1 : 0;
  return i18n::fill(i18n::tr("{c} of {n}{more}"),
                    {{"c", std::to_string(c)}, {"n", std::to_string(bar.matches.size())}, {"more", more ? "+" : ""}});
}

// Both texts are returned because the language decides which is wider.
std::array<std::string, 2> find_count_widest_texts(std::uint64_t pages_to_search) {
  return {searching_text(pages_to_search, pages_to_search), std::string(i18n::tr("No matches"))};
}

std::optional<render::Rect> match_bounds(const FindMatch& match) {
  // Without rectangles there is no box to start from.
  if (match.rects.empty()) return std::nullopt;
  render::Rect box = match.rects.front();
  for (const render::Rect& r : match.rects) {
    box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1), std::max(box.y1, r.y1)};
  }
  return box;
}

}  // namespace vl::desktop::canvas
