/*
 * Gives the one-based number of a zero-based index as text.
 */
#include "base/page_number.hpp"

#include <limits>

namespace vl::base {

std::string page_number(std::uint64_t index) {
  // index + 1 would wrap to 0 here, so 2^64 is spelled out.
  if (index == std::numeric_limits<std::uint64_t>::max()) return "18446744073709551616";
  return std::to_string(index + 1);
}

}  // namespace vl::base
