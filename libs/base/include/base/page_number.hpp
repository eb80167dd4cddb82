// The page number users read: pages are counted from 1 wherever a person
// sees them, while the code counts them from 0.
#pragma once

#include <cstdint>
#include <string>

namespace vl::base {

// index + 1 in decimal; the largest index gives 18446744073709551616
// rather than wrapping to 0.
std::string page_number(std::uint64_t index);

}  // namespace vl::base
