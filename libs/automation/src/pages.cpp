/*
 * Turns 1-based page numbers into 0-based indices, keeping order and duplicates; the first number
 * below 1 fails the whole list, and no upper bound is checked here.
 */
#include "automation/pages.hpp"

#include <string>

namespace vl::automation {

base::Result<std::vector<std::size_t>, ToolError> zero_based_pages(std::span<const std::int64_t> numbers) {
  std::vector<std::size_t> out;
  out.reserve(numbers.size());
  for (const std::int64_t n : numbers) {
    if (n < 1) return base::err(ToolError::invalid_argument("page numbers start at 1 (got " + std::to_string(n) + ")"));
    out.push_back(static_cast<std::size_t>(n - 1));
  }
  return out;
}

}  // namespace vl::automation
