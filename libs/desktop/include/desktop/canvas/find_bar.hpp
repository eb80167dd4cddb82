// The find bar's state of a document view and the rules it follows: the
// matches found so far and which one is current, stepping through them,
// merging the matches of one more searched page and the count text the
// bar shows. Pure logic, so tests run it without a window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/canvas/match_context.hpp"
#include "render/rect.hpp"

namespace vl::desktop::canvas {

struct FindMatch {
  std::uint64_t page = 0;
  std::size_t start = 0;  // glyphs start <= i < end
  std::size_t end = 0;
  // Highlight boxes in page units (points from the top-left, y down), one
  // per line run, taken when the match was found so painting needs no text.
  std::vector<render::Rect> rects;
  // The words around it, for the Search tab's list.
  MatchContext context;

  bool operator==(const FindMatch&) const = default;
};

enum class FindStep : std::uint8_t { Next, Previous };

struct FindBar {
  std::string query;
  // The query the matches belong to.
  std::string searched_query;
  // Ordered by page, then start.
  std::vector<FindMatch> matches;
  std::optional<std::size_t> current;
  bool focus_request = false;
  bool case_sensitive = false;
  bool whole_words = false;
  // Set by the Search tab in each frame it shows this state; the canvas
  // takes it back and draws no floating bar while it was set.
  bool panel_open = false;
};

// The index a step leads to among count matches: none without matches;
// else one on from the current index (0 when none), wrapping either way.
std::optional<std::size_t> step_index(std::size_t count, std::optional<std::size_t> current, FindStep step);

// Replaces the page's matches with found (one page's, in order), keeping
// the current match when it is still there. With no current match and
// some matches, the first on or after current_page becomes current (the
// first of all when none lies after it); true then, as the view goes to it.
bool merge_page_matches(FindBar& bar, std::uint64_t page, std::vector<FindMatch> found, std::uint64_t current_page);

// The matches of one page, in order.
std::span<const FindMatch> matches_on_page(const FindBar& bar, std::uint64_t page);

// The count text: empty for a blank query; "Searching… {s}/{p}" or "No
// matches" before any match; else "{c} of {n}{more}".
std::string find_count_text(const FindBar& bar, std::uint64_t pages_searched, std::uint64_t pages_to_search);
// The counter's texts that do not depend on the matches found, at their
// widest for a search of that many pages: the bar keeps room for them.
std::array<std::string, 2> find_count_widest_texts(std::uint64_t pages_to_search);

// The bounding box of a match's rects (page units); none without rects.
std::optional<render::Rect> match_bounds(const FindMatch& match);

}  // namespace vl::desktop::canvas
