// Page numbers as tools receive them (1-based) and as the libraries take
// them (0-based).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "automation/tool_error.hpp"
#include "base/result.hpp"

namespace vl::automation {

// Each number minus 1, order and repeats kept; the first number below 1
// fails with InvalidArgument "page numbers start at 1 (got {n})". No upper
// bound: callers compare with their page count.
base::Result<std::vector<std::size_t>, ToolError> zero_based_pages(std::span<const std::int64_t> numbers);

}  // namespace vl::automation
