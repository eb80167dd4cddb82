// The pages an engine call works on: the listed ones in their order,
// indexes past the last page dropped; every page in order for an empty
// list.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vl::engine::detail {

inline std::vector<std::uint64_t> chosen_pages(std::span<const std::uint64_t> pages, std::uint64_t count) {
  std::vector<std::uint64_t> chosen;
  for (const std::uint64_t p : pages) {
    if (p < count) chosen.push_back(p);
  }
  if (pages.empty()) {
    for (std::uint64_t p = 0; p < count; ++p) chosen.push_back(p);
  }
  return chosen;
}

}  // namespace vl::engine::detail
