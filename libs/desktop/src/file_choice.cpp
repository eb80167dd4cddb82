/*
 * Decides whether a file choice still belongs to the active document and where inserted pages
 * start.
 */
#include "desktop/file_choice.hpp"

#include <algorithm>

namespace vl::desktop {

// A choice without a stamp fits any document, even none.
bool same_document(const std::optional<DocStamp>& stamp, const std::optional<DocStamp>& active) {
  return !stamp || stamp == active;
}

std::uint64_t insert_start(std::optional<std::uint64_t> insert_position, std::span<const std::uint64_t> acted_on,
                           std::uint64_t page_count) {
  std::uint64_t start = 0;
  if (insert_position) {
    start = *insert_position;
  } else if (!acted_on.empty()) {
    const std::uint64_t last = *std::ranges::max_element(acted_on);
    // Pages {2, 5} give 6, then limited to page_count; the largest value stays put, as adding one
    // would wrap to 0.
    start = last == UINT64_MAX ? last : last + 1;
  }
  return std::min(start, page_count);
}

}  // namespace vl::desktop
