/*
 * Applies clicks and ready-made page lists to the grid's selection, and tells which pages a
 * command acts on. The caller owns current_page, which the selection methods update alongside the
 * selected set.
 */
#include "desktop/models/organise_state.hpp"

#include <algorithm>
#include <cmath>

namespace vl::desktop::organise {

void OrganiseState::click_page(std::uint64_t page, const shell::Modifiers& modifiers, std::uint64_t page_count,
                               std::uint64_t& current_page, bool add_current) {
  if (page >= page_count) return;
  if (modifiers.shift) {
    // The anchor isn't moved here, so further shift clicks pivot on it: with anchor 3, a click on
    // 6 selects 3 to 6, then one on 1 selects 1 to 3.
    const std::uint64_t from = selection_anchor.value_or(current_page);
    selected_pages.clear();
    for (std::uint64_t p = std::min(from, page); p <= std::max(from, page); ++p) selected_pages.insert(p);
  } else if (modifiers.ctrl || modifiers.command) {
    if (add_current && selected_pages.empty() && current_page != page && current_page < page_count) {
      selected_pages.insert(current_page);
    }
    // erase() returns 0 for an unselected page, which makes this a toggle.
    if (!selected_pages.erase(page)) selected_pages.insert(page);
    selection_anchor = page;
  } else {
    selected_pages = {page};
    selection_anchor = page;
  }
  // Set last, since the branches above need the previous current page.
  current_page = page;
}

bool OrganiseState::select_pages(std::span<const std::size_t> pages, std::uint64_t page_count,
                                 std::uint64_t& current_page) {
  selected_pages.clear();
  for (const std::size_t page : pages) {
    if (page < page_count) selected_pages.insert(page);
  }
  // The old selection is gone by now, but current_page keeps its value when no page was valid.
  if (selected_pages.empty()) return false;
  current_page = *selected_pages.begin();
  return true;
}

void OrganiseState::set_grid_zoom(float zoom) {
  if (!std::isfinite(zoom)) return;
  grid_zoom = std::clamp(zoom, kMinGridZoom, kMaxGridZoom);
}

std::vector<std::uint64_t> acted_on_pages(const OrganiseState& state, std::uint64_t current_page) {
  if (state.selected_pages.empty()) return {current_page};
  return {state.selected_pages.begin(), state.selected_pages.end()};
}

}  // namespace vl::desktop::organise
