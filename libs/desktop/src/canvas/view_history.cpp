/*
 * Keeps the pages a reader jumped from in a back and a forward list, newest last. A jump clears
 * the forward list, while a step takes a page from one list and puts the current page on the
 * other.
 */
#include "desktop/canvas/view_history.hpp"

#include <algorithm>

namespace vl::desktop::canvas {

void record_jump(ViewHistory& history, std::uint64_t from, std::uint64_t to) {
  if (from == to) return;
  if (history.back.empty() || history.back.back() != from) history.back.push_back(from);
  if (history.back.size() > kHistoryLength) {
    history.back.erase(history.back.begin(), history.back.end() - kHistoryLength);
  }
  history.forward.clear();
}

std::optional<std::uint64_t> step_history(ViewHistory& history, std::uint64_t current, bool back,
                                          std::uint64_t page_count) {
  std::vector<std::uint64_t>& from = back ? history.back : history.forward;
  std::vector<std::uint64_t>& to = back ? history.forward : history.back;
  if (from.empty() || page_count == 0) return std::nullopt;
  // The document may have become shorter: page 12 in one of 10 pages becomes 9.
  const std::uint64_t page = std::min(from.back(), page_count - 1);
  from.pop_back();
  // Steps only move pages between the lists, so neither outgrows what a
  // jump left.
  to.push_back(current);
  return page;
}

}  // namespace vl::desktop::canvas
