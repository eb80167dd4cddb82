#include "desktop/models/page_moves.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/i18n.hpp"

namespace vl::desktop::canvas {
namespace {

std::uint64_t count_below(std::span<const std::uint64_t> pages, std::uint64_t page) {
  return static_cast<std::uint64_t>(
      std::count_if(pages.begin(), pages.end(), [&](std::uint64_t p) { return p < page; }));
}

// Ascending, once each, and only pages the document has: a list kept from
// an earlier revision may name pages that are gone.
std::vector<std::uint64_t> existing(std::span<const std::uint64_t> pages, std::uint64_t page_count) {
  std::vector<std::uint64_t> kept;
  for (const std::uint64_t page : pages) {
    if (page < page_count) kept.push_back(page);
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

}  // namespace

std::optional<PageDeletion> delete_selected_pages(std::span<const std::uint64_t> acted, std::uint64_t current,
                                                  std::uint64_t page_count) {
  std::vector<std::uint64_t> pages = existing(acted, page_count);
  if (pages.empty() || pages.size() >= page_count) return std::nullopt;
  const std::uint64_t before = count_below(pages, current);
  const std::uint64_t left = page_count - pages.size();
  const std::uint64_t shifted = current > before ? current - before : 0;
  return PageDeletion{engine::DeletePages{std::move(pages)}, std::min(shifted, left - 1)};
}

std::optional<std::uint64_t> drop_index(std::span<const Rect> cells, float pointer_y) {
  std::optional<std::uint64_t> nearest;
  float best = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float distance = std::abs((cells[i][1] + cells[i][3]) / 2 - pointer_y);
    if (!nearest || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  if (!nearest) return std::nullopt;
  const Rect& cell = cells[*nearest];
  return pointer_y < (cell[1] + cell[3]) / 2 ? *nearest : *nearest + 1;
}

std::uint64_t current_after_move(std::uint64_t current, std::span<const std::uint64_t> moved, std::uint64_t to) {
  if (const auto at = std::find(moved.begin(), moved.end(), current); at != moved.end()) {
    return to + static_cast<std::uint64_t>(at - moved.begin());
  }
  const std::uint64_t before = count_below(moved, current);
  const std::uint64_t rest = current > before ? current - before : 0;
  return rest >= to ? rest + moved.size() : rest;
}

std::optional<DropMove> drop_move(std::span<const std::uint64_t> dragged, std::uint64_t index, std::uint64_t current,
                                  std::uint64_t page_count) {
  std::vector<std::uint64_t> pages = existing(dragged, page_count);
  if (pages.empty()) return std::nullopt;
  index = std::min(index, page_count);
  const std::uint64_t to = index - count_below(pages, index);
  const bool consecutive = pages.back() - pages.front() + 1 == pages.size();
  if (consecutive && to == pages.front()) return std::nullopt;
  const std::uint64_t moved_current = current_after_move(current, pages, to);
  const std::uint64_t last = to + pages.size() - 1;
  return DropMove{engine::MovePages{std::move(pages), to}, to, last, moved_current};
}

std::string page_count_label(std::size_t count) {
  if (count == 1) return std::string(i18n::tr("1 page"));
  return i18n::fill(i18n::tr("{n} pages"), {{"n", std::to_string(count)}});
}

}  // namespace vl::desktop::canvas
